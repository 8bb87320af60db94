#pragma once
// The fields of a scoreboard's table, in creation order. Column titles name these fields (plus the
// display-only titles "POS" and "LD"), so this list is also every title that shows data.
#include <QString>
#include <QStringList>

#include "platform/mem_table.h"

namespace tarvik {

enum ScoreboardField : int {
  sfIDX,
  sfCK,
  sfP,
  sfNr,
  sfResultID,
  sfQualID,
  sfName,
  sfFastTime,
  sfGap,
  sfGapSPD,
  sfFL,
  sfElapsedTime,
  sfLaps,
  sfLapTime,
  sfFLTDelta,
  sfPTS,
  sfPTime,
  sfPTDelta,
  sfGap2Us,
  sfDiff,
  sfDiffSPD,
  sfCLASS,
  sfStatus,
  sfPIC,
  sfSTINT,
  sfLSP,
  sfPits,
  sfBestSpeed,
  sfLastSpeed,
  sfPace,
  sfMake,
  sfSponsor,
  sfAverage,
  sfOR,
  sfLapsDown,
  sfBestTime,
  sfSt,
  sfLed,
  sfLPit,
  sfOutingLaps,
  sfMSP,
  sfThisPit,
  sfLastPit,
  sfMaxL,
  sfL2G,
  sfRollAvg,
  sfGapOnTrack,
  sfGapToNext,
  sfOptimal,
  sfProj,
  sfPPlus,
  sfLLR,
  sfImp,
  sfChassis,
  sfTireSupplier,
  sfTeam,
  sfEngine,
  sfBP,
  sfWP,
  sfTowFL,
  sfTowLL,
  sfNTR,
  sfNTFLap,
  sfNTFTime,
  sfNTFSpeed,
  sfQSpeed,
  sfQLTime,
  sfQAttempt,
  sfQDay,
  sfQTarget,
  sfQTotalPlus,
  sfQRank,
  sfQLaps,
  sfQWU,
  sfQL1,
  sfQL2,
  sfQL3,
  sfQL4,
  sfQTotal,
  sfQStatus,
  sfOverallBT,
  sfOverallBS,
  sfSession,
  sfTire,
  sfP2P,
  sfEntrantPTS,
  sfChassisPTS,
  sfEnginePTS,
  sfPasses,
  sfAero,
  sfGLSP,
  sfLST,
  sfTCL,
  kScoreboardFieldCount
};

struct ScoreboardFieldDef {
  const char* name;
  MemFieldType type;
  int size;  // characters of a text field; 0 for numbers
};

const ScoreboardFieldDef& ScoreboardFieldDefinition(int field);

// Stands for "no time" in the time fields and "no rank" in OR and QRank.
constexpr int32_t kScoreboardNoTime = 3599999;
constexpr int32_t kScoreboardNoRank = 99999;

// The field chooser's list: every field name in creation order, then "POS" and "LD".
QStringList ScoreboardFieldChoices();

// Whether a column title is one the field chooser offers (exactly, case-sensitive).
bool IsScoreboardTitle(const QString& title);

}  // namespace tarvik
