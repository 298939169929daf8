// Library-wide enumerations and constants of the geometry library.
#pragma once

struct ZcGe {
  static constexpr double kPi = 3.14159265358979323846;
  static constexpr double kHalfPi = kPi / 2.0;
  static constexpr double kTwoPi = 2.0 * kPi;

  // Kinds of geometry entities, as type() reports them. isKindOf follows the
  // class hierarchy (a line segment is a kind of kLinearEnt2d, kCurve2d, kEntity2d).
  enum EntityId {
    kEntity2d, kEntity3d, kPointEnt2d, kPointEnt3d, kPosition2d, kPosition3d,
    kPointOnCurve2d, kPointOnCurve3d, kPointOnSurface, kBoundedPlane,
    kCircArc2d, kCircArc3d, kConic2d, kConic3d, kCurve2d, kCurve3d,
    kEllipArc2d, kEllipArc3d, kLine2d, kLine3d, kLinearEnt2d, kLinearEnt3d,
    kLineSeg2d, kLineSeg3d, kPlanarEnt, kPlane, kRay2d, kRay3d, kSurface,
    kSphere, kCylinder, kTorus, kCone, kSplineEnt2d, kPolyline2d, kAugPolyline2d,
    kNurbCurve2d, kDSpline2d, kCubicSplineCurve2d, kSplineEnt3d, kPolyline3d,
    kAugPolyline3d, kNurbCurve3d, kDSpline3d, kCubicSplineCurve3d, kTrimmedCrv2d,
    kCompositeCrv2d, kCompositeCrv3d, kExternalSurface, kNurbSurface,
    kTrimmedSurface, kOffsetSurface, kEnvelope2d, kCurveBoundedSurface,
    kExternalCurve3d, kExternalCurve2d, kSurfaceCurve2dTo3d, kSurfaceCurve3dTo2d,
    kExternalBoundedSurface, kCurveCurveInt2d, kCurveCurveInt3d, kBoundBlock2d,
    kBoundBlock3d, kOffsetCurve2d, kOffsetCurve3d, kPolynomCurve3d,
    kBezierCurve3d, kObject, kFitData3d, kHatch, kTrimmedCurve2d,
    kTrimmedCurve3d, kCurveSampleData, kEllipCone, kEllipCylinder,
    kIntervalBoundBlock, kClipBoundary2d, kExternalObject, kCurveSurfaceInt,
    kSurfaceSurfaceInt, kHelix
  };

  // Failure reasons reported by constructions and normalizations.
  enum ErrorCondition {
    kOk, k0This, k0Arg1, k0Arg2, kPerpendicularArg1Arg2, kEqualArg1Arg2,
    kEqualArg1Arg3, kEqualArg2Arg3, kLinearlyDependentArg1Arg2Arg3,
    kArg1TooBig, kArg1OnThis, kArg1InsideThis, kNonCoplanarGeometry,
    kDegenerateGeometry, kSingularPoint
  };

  // How the gaps between offset pieces are closed.
  enum OffsetCrvExtType { kFillet, kChamfer, kExtend };

  enum ExtensionType { kExtendNone = 0, kExtendStart = 1, kExtendEnd = 2, kExtendBoth = 3 };

  enum PointContainment { kInside, kOutside, kOnBoundary };

  // Parameterization of fitted splines.
  enum KnotParameterization { kChord = 0x0, kSqrtChord, kUniform, kCustomParameterization = 0xF, kNotDefinedKnotParam = 0x10 };

  // Configuration of curves at an intersection point.
  enum ZcGeXConfig {
    kNotDefined = 1 << 0, kUnknown = 1 << 1, kLeftRight = 1 << 2, kRightLeft = 1 << 3,
    kLeftLeft = 1 << 4, kRightRight = 1 << 5, kPointLeft = 1 << 6, kPointRight = 1 << 7,
    kLeftOverlap = 1 << 8, kOverlapLeft = 1 << 9, kRightOverlap = 1 << 10,
    kOverlapRight = 1 << 11, kOverlapStart = 1 << 12, kOverlapEnd = 1 << 13,
    kOverlapOverlap = 1 << 14
  };

  // Results of polygon clipping.
  enum ClipError {
    eOk, eInvalidClipBoundary, eNotInitialized
  };
  enum ClipCondition {
    kInvalid, kAllSegmentsInside, kSegmentsIntersect, kAllSegmentsOutsideZeroWinds,
    kAllSegmentsOutsideOddWinds, kAllSegmentsOutsideEvenWinds
  };
};
