// KxMtProfile: the alignments that drawing code deep inside band styles,
// view styles and labels needs without being handed them. The code that
// draws a profile view, a profile or a horizontal-geometry band gives
// KxMtProfile the alignment open for read; KxMtProfile owns it from then on
// and closes it when the slot is opened again or closed. Only one drawing
// runs at a time (host main thread).
#pragma once

#include <appearance/KxRsAlignmentPlan.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxDbAlignment;
class ZcGeCircArc2d;
class ZcGePoint2d;
class KxDbProfile;
class KxDbProfileView;
class KxStStationEquations;
class KxStValue;
class COleVariant;

class KxMtProfile {
public:
  KxMtProfile() = default;
  KxMtProfile(const KxMtProfile&) = default;
  KxMtProfile& operator=(const KxMtProfile&) = default;
  virtual ~KxMtProfile() = default;

  // The view's alignment (1), or none (0); what the slot held is closed.
  static int openAlignmentView(KxDbProfileView* view);
  static int closeAlignmentView();
  // The profile's own alignment (1), or none (0).
  static int openAlignmentProfile(KxDbProfile* profile);
  // The profile's alignment only for a profile of a project whose number
  // differs from the view's (or without a view); always 1.
  static int openAlignmentProfile(KxDbProfile* profile, KxDbProfileView* view);
  static int closeAlignmentProfile();
  // Takes over an alignment the caller opened for read.
  static int openAlignmentBandHG(KxDbAlignment* alignment);
  static int closeAlignmentBandHG();
  static KxDbAlignment* alignmentView() { return s_pAlignmentView; }
  static KxDbAlignment* alignmentProfile() { return s_pAlignmentProfile; }
  static KxDbAlignment* alignmentBandHG() { return s_pAlignmentBandHG; }

  // A plan length as the station text of the slot's alignment; without one
  // the length is numbered in 100 m pickets from 0. -1e20 gives "?????".
  static CString stationToStringView(double length, const KxStValue* format);
  // The profile's alignment, else the view's.
  static CString stationToStringProfile(double length, const KxStValue* format);
  static CString stationToStringBandHG(double length, const KxStValue* format);

  // The station numbering of the view alignment; null without one.
  static KxStStationEquations* equationsAlignmentView();
  // The geometry-point stations of the view alignment's plan; 0 and the
  // list untouched without one.
  static int getAlignmentViewHGP(ZcArray<double>& stations);

  // The plan of the band alignment for the horizontal-geometry band, in the
  // view alignment's stationing (converted when the two differ; entries
  // outside the view alignment are dropped or clipped to its ends). Each
  // returns 0 without a band alignment, the first three with their arrays
  // untouched. Element kinds are KxPf::BandHG_Type
  // codes; a turnout, a point of the plan like a break, gets the break's
  // code, so the four arrays stay in step.
  static int getAlignmentBandHG_Elements(ZcArray<int>& kinds, ZcArray<double>& starts, ZcArray<double>& ends,
                                         ZcArray<int>& indices);
  static int getAlignmentBandHG_Break(ZcArray<double>& stations, ZcArray<int>& clockwise, ZcArray<int>& indices);
  static int getAlignmentBandHG_PI_Data(ZcArray<KxRsAlignmentPlan::PIInfo>& pis, ZcArray<int>& sides,
                                        ZcArray<int>& numbers, ZcArray<CString>& descriptions, ZcArray<int>& curves,
                                        ZcArray<int>& spiralsIn, ZcArray<int>& spiralsOut);
  static int getAlignmentBandHG_PI_Array(ZcArray<KxRsAlignmentPlan::PIInfo>& pis, ZcArray<int>& codes,
                                         ZcArray<double>& starts, ZcArray<double>& ends, ZcArray<int>& piIndices,
                                         ZcArray<double>& spiralInStarts, ZcArray<double>& spiralInEnds,
                                         ZcArray<double>& curveStarts, ZcArray<double>& curveEnds,
                                         ZcArray<double>& spiralOutStarts, ZcArray<double>& spiralOutEnds);
  // The label value named by `key` of band plan element `element` (1
  // handled, 0 no value), and of one PI.
  static int getAlignmentBandHG_Value(int element, const CString& key, const ZcArray<KxRsAlignmentPlan::PIInfo>& pis,
                                      COleVariant& value, const KxStValue* format, KxDbProfile* profile1,
                                      KxDbProfile* profile2);
  static int getAlignmentBandHG_PI_Value(KxRsAlignmentPlan::PIInfo& pi, const CString& key, COleVariant& value,
                                         const KxStValue* format);
  static int convertLengthToView(double&) { return 1; }
  static int convertLengthToProfile(double&) { return 1; }

  // Circular fillets of the corner p1-pvi-p2 (the plan fillets): 1 with the
  // arc built, 0 with the routine's code in `status`.
  static int fillet_PVI_circular_radius(const ZcGePoint2d& p1, const ZcGePoint2d& pvi, const ZcGePoint2d& p2,
                                        double radius, ZcGeCircArc2d& arc, int* status);
  static int fillet_PVI_circular_length(const ZcGePoint2d& p1, const ZcGePoint2d& pvi, const ZcGePoint2d& p2,
                                        double length, ZcGeCircArc2d& arc, int* status);
  static int fillet_PVI_circular_start_point(const ZcGePoint2d& p1, const ZcGePoint2d& pvi, const ZcGePoint2d& p2,
                                             const ZcGePoint2d& point, ZcGeCircArc2d& arc, int* status);
  static int fillet_PVI_circular_end_point(const ZcGePoint2d& p1, const ZcGePoint2d& pvi, const ZcGePoint2d& p2,
                                           const ZcGePoint2d& point, ZcGeCircArc2d& arc, int* status);
  static int fillet_PVI_circular_through_point(const ZcGePoint2d& p1, const ZcGePoint2d& pvi, const ZcGePoint2d& p2,
                                               const ZcGePoint2d& point, ZcGeCircArc2d& arc, int* status);
  // No asymmetric circular fillet: always 0, nothing built.
  static int fillet_PVI_asymmetrical(const ZcGePoint2d&, const ZcGePoint2d&, const ZcGePoint2d&, double, double,
                                     ZcGeCircArc2d&, ZcGeCircArc2d&, int*) {
    return 0;
  }

  static KxDbAlignment* s_pAlignmentView;
  static KxDbAlignment* s_pAlignmentProfile;
  static KxDbAlignment* s_pAlignmentBandHG;
};
