/*
 * Builds a session's cars from the seed and puts them in grid order. BuildField shuffles the car
 * numbers, draws each car's details and pace, then sorts by a blurred pace, and only after that
 * sets grid position and class. All draws come from one random stream, so adding, removing or
 * moving a draw changes the cars that follow for every seed. EntryFieldsOf then lays out a
 * finished car for its entry message.
 */
#include "sim_field.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "sim_random.h"

namespace tarvik {

namespace {

// Latin-1 names on purpose: the feed is single-byte text and the decoder must keep these letters.
const char16_t* const kFirstNames[] = {u"Alex",  u"Bruno",  u"Carla",  u"Dario", u"Elena",  u"Felipe",
                                       u"Greta", u"Hugo",   u"Ines",   u"José",  u"Kai",    u"Lena",
                                       u"Marco", u"Nadia",  u"Oskar",  u"Pia",   u"Rafael", u"Søren",
                                       u"Tomás", u"Ulrike", u"Victor", u"Wendy", u"Yann",   u"Zoë"};
const char16_t* const kLastNames[] = {
    u"Adler",  u"Brandt",  u"Castell", u"Duval",     u"Eriksen", u"Fontaine", u"Garrido",  u"Hallett",
    u"Ibarra", u"Jansen",  u"Kowal",   u"Lindqvist", u"Müller",  u"Novak",    u"Ødegaard", u"Pérez",
    u"Quint",  u"Roussel", u"Steiner", u"Thorne",    u"Ueda",    u"Varga",    u"Whitlock", u"Young"};
const char* const kTeams[] = {"Redline Motorsport", "Kestrel Racing",     "Blue Fjord Autosport",
                              "Corsa Verde",        "Northgate Racing",   "Halvard Engineering",
                              "Summit Speed",       "Orchard Lane Racing"};
const char* const kTowns[] = {"Speedway", "Lyon", "Bergen", "Valencia", "Graz", "Austin", "Turin", "Leeds"};
const char kEngineLetters[] = {'C', 'H', 'L'};
const char* const kEngineNames[] = {"Corvane", "Haruda", "Lorent"};
const char kTyreLetters[] = {'F', 'B', 'C'};
const char* const kClassNames[] = {"PRO", "AM", "GT", "CUP"};
// Pick wraps its index, so with fewer names than classes two classes would silently share one
// name.
static_assert(std::size(kClassNames) == kMaxClasses);

// The index wraps round the list and must not be negative: team 8 gets the first of the eight team
// names again.
template <typename T, size_t N>
const T& Pick(const T (&list)[N], int index) {
  return list[static_cast<size_t>(index) % N];
}

}  // namespace

QList<SimCar> BuildField(uint64_t seed, int cars, int classes) {
  SimRandom random = SimRandom::Stream(seed, 1);
  // At least twice as many numbers as cars, so each car gets its own: 20 cars draw from 1 to 99,
  // 60 cars from 1 to 120.
  QList<int> numbers(std::max(99, cars * 2));
  std::iota(numbers.begin(), numbers.end(), 1);
  for (int i = numbers.size() - 1; i > 0; --i) std::swap(numbers[i], numbers[random.Below(i + 1)]);

  QList<SimCar> field;
  QList<double> gridKey;
  for (int i = 0; i < cars; ++i) {
    SimCar car;
    car.number = QByteArray::number(numbers[i]);
    // The step of 10007 exceeds the largest random part, 9999, so transponders cannot collide: the
    // first car lies in 1000000 to 1009999, the second in 1010007 to 1020006.
    car.transponder = static_cast<uint32_t>(1000000 + i * 10007 + random.Below(10000));
    car.driver = QString::fromUtf16(Pick(kFirstNames, random.Below(24))) + " " +
                 QString::fromUtf16(Pick(kLastNames, random.Below(24)));
    // Cars built in pairs share a team, and through it engine and tyre: team 0 gets "D-D-C-F",
    // team 1 "D-D-H-B".
    const int team = i / 2;
    car.team = QString::fromLatin1(Pick(kTeams, team));
    car.homeTown = QString::fromLatin1(Pick(kTowns, random.Below(8)));
    const int engine = team % 3;
    car.engine = QString::fromLatin1(Pick(kEngineNames, engine));
    car.makerCode =
        QByteArray("D-D-") + Pick(kEngineLetters, engine) + "-" + Pick(kTyreLetters, team % 3 == 0 ? 0 : 1);
    car.pace = 1.0 + random.Between(0.0, 0.025);
    car.pitOffset = random.Below(4);
    // Blurs the order by up to 0.004 either way, so a car of pace 1.003 can start ahead of one of
    // 1.000.
    gridKey.append(car.pace + random.Between(-0.004, 0.004));
    field.append(car);
  }
  QList<int> order(cars);
  std::iota(order.begin(), order.end(), 0);
  // Sorts indices, not cars; equal keys keep the order in which the cars were built.
  std::stable_sort(order.begin(), order.end(), [&gridKey](int a, int b) { return gridKey[a] < gridKey[b]; });
  QList<SimCar> grid;
  for (int i = 0; i < cars; ++i) {
    grid.append(field[order[i]]);
    grid.last().gridPosition = i + 1;
    // Three classes give PRO, AM, GT, PRO and so on. The lower limit of 1 avoids a remainder by
    // zero.
    grid.last().className = QString::fromLatin1(Pick(kClassNames, i % std::max(classes, 1)));
  }
  return grid;
}

// The position in the list is the field number, so the order is fixed. The third field is the
// team's first word, "Blue" for "Blue Fjord Autosport".
QStringList EntryFieldsOf(const SimCar& car) {
  return {car.className,
          QStringLiteral("V24"),
          car.team.section(' ', 0, 0),
          QString::fromLatin1(car.makerCode),
          QStringLiteral("A"),
          car.team,
          QStringLiteral("R"),
          car.engine,
          QStringLiteral("USA"),
          car.homeTown};
}

}  // namespace tarvik
