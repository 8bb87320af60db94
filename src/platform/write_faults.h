#pragma once
// A failure that every write of the session database's log and of the raw feed log meets, as a full or
// read-only disk would make it: the tests set it to show what the program does when the disk fills.
namespace tarvik {

// The system error number such writes fail with (ENOSPC, EROFS ...); 0 lets them through.
void SetInjectedWriteFault(int systemError);
int InjectedWriteFault();

}  // namespace tarvik
