#include "model/model_hooks.h"

namespace tarvik {

ModelHooks TheModelHooks;

}  // namespace tarvik
