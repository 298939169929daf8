// The enumerations of typed values: the value kinds and the settings that a
// value's format string carries, one enumeration per attribute letter (the
// numbers are the values written into format strings through their codes).
#pragma once

namespace KxSt {

enum ValueType : int {
  kValueInteger = 0,
  kValueString = 1,
  kValueDouble = 2,
  kValueDistance = 3,
  kValueCoordinate = 4,
  kValueElevation = 5,
  kValueAngle = 6,
  kValueDirection = 7,
  kValueArea = 8,
  kValueVolume = 9,
  kValueGrade = 10,
  kValueStation = 11,
  kValuePaper = 12,
  kValueNone = 13,  // used by no class
  kValueMass = 14,
  kValueTime = 15
};

// U: units of the measured kinds.
enum DistanceUnitType : int {
  kDistanceMillimeter = 0,
  kDistanceCentimeter = 1,
  kDistanceDecimeter = 2,
  kDistanceMeter = 3,
  kDistanceKilometer = 4,
  kDistanceInch = 5,
  kDistanceFoot = 6,
  kDistanceYard = 7,
  kDistanceMile = 8
};
enum AngleUnitType : int { kAngleDegree = 0, kAngleRadian = 1, kAngleGrad = 2 };
enum AreaUtitType : int {
  kAreaSquareMeter = 0,
  kAreaAcre = 1,
  kAreaHectare = 2,
  kAreaSquareKilometer = 3,
  kAreaSquareFoot = 4,
  kAreaSquareYard = 5,
  kAreaSquareMile = 6
};
enum VolumeUnitType : int { kVolumeCubicMeter = 0, kVolumeCubicInch = 1, kVolumeCubicFoot = 2, kVolumeCubicYard = 3 };
enum MassUnitType : int { kMassGram = 0, kMassKilogram = 1, kMassHundredweight = 2, kMassTonne = 3 };
enum TimeUnitType : int { kTimeSecond = 0, kTimeMinute = 1, kTimeHour = 2, kTimeDay = 3, kTimeYear = 4 };

// F: formats.
enum CoordinateFormatType : int { kCoordinateDistance = 0, kCoordinateComposite = 1 };
enum StationFormatType : int { kStationStandard = 0, kStationDistance = 1, kStationInterval = 2 };
enum AngleFormatType : int {
  kAngleDecimal = 0,
  kAngleDmsDecimal = 1,
  kAngleDmsSymbols = 2,
  kAngleDmsSpaces = 3,
  kAngleDmsHyphens = 4,
  kAngleDmsLetter = 5
};
enum GradeFormatType : int {
  kGradeDecimal = 0,
  kGradePercent = 1,
  kGradePercentSign = 2,
  kGradePerMille = 3,
  kGradePerMilleSign = 4,
  kGradeRise = 5,
  kGradeRun = 6
};

// M: a direction as an angle or as a quadrant bearing.
enum DirectionMeasurementType : int { kMeasurementAngle = 0, kMeasurementBearing = 1 };
// The quadrant of a bearing: 0 "СВ", 1 "СЗ", 2 "ЮВ", 3 "ЮЗ".
enum DirectionBearingType : int { kBearingNE = 0, kBearingNW = 1, kBearingSE = 2, kBearingSW = 3 };

// P: number of decimals, 0 to 8.
enum PrecisionType : int {
  kPrecision0 = 0,
  kPrecision1,
  kPrecision2,
  kPrecision3,
  kPrecision4,
  kPrecision5,
  kPrecision6,
  kPrecision7,
  kPrecision8
};
// R: n half away from zero, u up, t truncate, s half to even.
enum RoundingType : int { kRoundNormal = 0, kRoundUp = 1, kRoundTruncate = 2, kRoundEven = 3 };
// A.
enum DecimalCharacterType : int { kDecimalPoint = 0, kDecimalComma = 1 };
// S: n minus, b brackets, a always, d none, s_b / s_a a symbol before / after.
enum SignType : int {
  kSignNegative = 0,
  kSignBrackets = 1,
  kSignAlways = 2,
  kSignNone = 3,
  kSignSymbolBefore = 4,
  kSignSymbolAfter = 5
};
// C: p as given, u upper, l lower, t title.
enum CapitalizationType : int { kCapitalPreserve = 0, kCapitalUpper = 1, kCapitalLower = 2, kCapitalTitle = 3 };
// E.
enum DropDecimalType : int { kDropDecimalNo = 0, kDropDecimalYes = 1 };
// O: which part of the text is shown.
enum OutputType : int {
  kOutputFull = 0,
  kOutputLeftOfDecimal = 1,
  kOutputRightOfDecimal = 2,
  kOutputDecimalCharacter = 3,
  kOutputStationBlock = 10,
  kOutputStationBlockLast = 11,
  kOutputStationRemainder = 12,
  kOutputStationDelimiter = 13,
  kOutputStationComplement = 14,
  kOutputStationNearest = 15,
  kOutputAngleDegrees = 20,
  kOutputAngleMinutes = 21,
  kOutputAngleSeconds = 22,
  kOutputDirectionCaption = 23,
  kOutputDirectionValue = 24,
  kOutputCoordinateBlock = 30,
  kOutputCoordinateCharacter = 31,
  kOutputCoordinateRemainder = 32
};
// T.
enum CoordinateDelimiterCharType : int {
  kCoordinateCharA = 0,
  kCoordinateCharB = 1,
  kCoordinateCharX = 2,
  kCoordinateCharY = 3
};
enum StationDelimiterCharacterType : int {
  kStationCharPlus = 0,
  kStationCharMinus = 1,
  kStationCharAuto = 2,
  kStationCharUnderscore = 3,
  kStationCharNone = 4
};
// D.
enum StationDropPlusType : int { kDropPlusNo = 0, kDropPlusYes = 1 };
// W: any count of characters.
enum StationMinimalWidthType : int {};

}  // namespace KxSt
