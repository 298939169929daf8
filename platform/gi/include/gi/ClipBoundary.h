// A clip boundary pushed around nested drawing (block clipping, view
// clipping): a plane given by a point and a normal, a closed outline in that
// plane (two points are the opposite corners of a rectangle), and optional
// front and back clipping distances along the normal.
//
// The outline's coordinate system: origin at m_ptPoint, Z along m_vNormal,
// X along m_vNormal.perpVector(), Y along X.perpVector() (the system's
// clipping code and the platform's draws use the same frame).
#pragma once

#include <ge/GeArrays.h>
#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

struct ZcGiClipBoundary {
  ZcGeVector3d m_vNormal;
  ZcGePoint3d m_ptPoint;
  ZcGePoint2dArray m_aptPoints;
  ZcGeMatrix3d m_xToClipSpace;
  ZcGeMatrix3d m_xInverseBlockRefXForm;
  bool m_bClippingFront = false;
  bool m_bClippingBack = false;
  double m_dFrontClipZ = 0.0;
  double m_dBackClipZ = 0.0;
  bool m_bDrawBoundary = false;
};
