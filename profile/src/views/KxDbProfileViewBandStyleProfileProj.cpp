// The profile-data band's projected form: kilometre and station texts,
// upright elevation or elevation-difference texts pushed apart where they
// overlap, or distance cells with their borders and cut-station boxes.
#include "KxDbProfileViewBandStyleProfile.h"

#include "KxDbAlignment.h"
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStStationEquations.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/entities/Text.h>
#include <ge/BoundBlock2d.h>
#include <ge/GeTol.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

using PjStyle = KxDbProfileViewBandStyleProfile;

ZcGeBoundBlock2d PjBox(const ZcDbText& text) {
  ZcDbExtents e;
  text.getGeomExtents(e);
  return ZcGeBoundBlock2d(ZcGePoint2d(e.minPoint().x, e.minPoint().y), ZcGePoint2d(e.maxPoint().x, e.maxPoint().y));
}

void PjLine(ZcGiWorldDraw* draw, double x1, double y1, double x2, double y2) {
  const ZcGePoint3d line[2] = {ZcGePoint3d(x1, y1, 0.0), ZcGePoint3d(x2, y2, 0.0)};
  draw->geometry().polyline(2, line, nullptr, -1);
}

std::unique_ptr<KxStValue> PjValue(KxSt::ValueType type, const CString& format) {
  return std::unique_ptr<KxStValue>(kxstDefaultValue(type, nullptr, format.IsEmpty() ? nullptr : format.GetString()));
}

}  // namespace

int KxDbProfileViewBandStyleProfile::drawBandProj(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                                  KxDbProfile* profile1, KxDbProfile* profile2, double from,
                                                  double to, const ZcArray<CString>* names) {
  assertReadEnabled();
  if (draw == nullptr || view == nullptr) return 1;
  const double top = bottom + height(), middle = bottom + height() / 2.0;
  const double gtol = ZcGeContext::gTol.equalPoint();
  const double ptol = std::pow(10.0, -m_precision);
  ZcDbDatabase* db = view->database() != nullptr ? view->database() : database();
  auto x = [view](double s) { return view->transToAcad(s, 0.0, 0).x; };
  auto inView = [&](double s) {
    const double lo = std::min(view->startStation(), view->endStation());
    const double hi = std::max(view->startStation(), view->endStation());
    return std::fabs(s - lo) <= gtol || std::fabs(s - hi) <= gtol || (s > lo && s < hi);
  };
  auto inBand = [&](double s) { return inRange(s, from, to) != 0; };
  auto visible = [&](int i) {
    KxRsDisplayStyle* c = displayAt(i);
    return c != nullptr && c->visibleForDraw(view) != 0;
  };
  auto newText = [&](int component, double textHeight) {
    auto text = std::make_unique<ZcDbText>();
    if (db != nullptr) text->setDatabaseDefaults(db);
    if (!textStyle().isNull()) text->setTextStyle(textStyle());
    text->setHeight(textHeight);
    text->setHorizontalMode(ZcDb::kTextMid);
    if (KxRsDisplayStyle* c = displayAt(component); c != nullptr) c->setEntityProperties(text.get(), view);
    return text;
  };
  auto place = [&](ZcDbText& text, double px, double py) {
    text.setAlignmentPoint(ZcGePoint3d(px, py, 0.0));
    text.adjustAlignment(db);
  };

  KxDbAlignment* alignment = KxMtProfile::alignmentView();
  KxStStationEquations numbering;
  numbering.set(0.0, KxSt::kStationIncreasing, view->endStation(), 0);
  if (alignment != nullptr && alignment->workEquations() != nullptr) numbering = *alignment->workEquations();
  KxStStationEquation& blocks = numbering.at(KxSt::kStationDelimiter100);
  auto regularStations = [&](ZcArray<double>& list) {
    if (alignment != nullptr) alignment->getStationLength(list, 0, 0, 5.0, KxSt::kStationDelimiter100);
    else blocks.getStationLength(list, 0, 0, 5.0);
  };

  switch (m_projectGraphicMode) {
    case kProjStations: {
      if (!visible(21) && !visible(22)) return 1;
      auto stationText = newText(22, m_projStationTextHeight);
      auto kilometreText = newText(21, m_projKilometreTextHeight);
      auto stationValue = PjValue(KxSt::kValueStation, m_projStationFormat);
      auto kilometreValue = PjValue(KxSt::kValueInteger, m_projKilometreFormat);
      ZcArray<double> list(0, 32);
      regularStations(list);
      // Blocks per kilometre; none when the station index gives no whole divisor.
      int divisor = 10;
      if (alignment != nullptr && alignment->useStationIndex() != 0)
        divisor = alignment->stationIndex() > 0.0 ? static_cast<int>(1000.0 / alignment->stationIndex()) : 0;
      for (int i = 0; i < list.length(); ++i) {
        const double s = list[i];
        if (view->isStationValid(s) == 0 || !inBand(s)) continue;
        int block = 0;
        double remainder = 0.0;
        const int found = alignment != nullptr && alignment->useStationIndex() != 0
                              ? alignment->equations().externalStation(s, block, remainder, alignment->stationIndex(),
                                                                       ZcGeContext::gTol)
                              : blocks.externalStation(s, block, remainder, ZcGeContext::gTol);
        const bool kilometre = found != 0 && divisor > 0 && block % divisor == 0;
        if (kilometre) {
          if (!visible(21) || kilometreValue == nullptr) continue;
          kilometreText->setTextString(kilometreValue->valueString(block / divisor).GetString());
          place(*kilometreText, x(s), middle);
          kilometreText->worldDraw(draw);
        } else if (visible(22)) {
          stationText->setTextString(KxMtProfile::stationToStringView(s, stationValue.get()).GetString());
          place(*stationText, x(s), middle);
          stationText->worldDraw(draw);
        }
      }
      return 1;
    }
    case kProjElevations:
    case kProjElevationDifferences: {
      const bool difference = m_projectGraphicMode == kProjElevationDifferences;
      if (difference ? (!visible(24) || profile1 == nullptr || profile2 == nullptr)
                     : (!visible(23) || profile1 == nullptr))
        return 1;
      auto text = newText(difference ? 24 : 23,
                          difference ? m_projElevationDifferenceTextHeight : m_projElevationTextHeight);
      text->setVerticalMode(ZcDb::kTextVertMid);
      text->setRotation(std::numbers::pi / 2.0);
      auto value = PjValue(KxSt::kValueElevation, difference ? m_projElevationDifferenceFormat : m_projElevationFormat);
      ZcArray<double> stations(0, 64);
      if (m_projPointStart != 0) stations.append(profile1->startStation());
      if (m_projPointEnd != 0) stations.append(profile1->endStation());
      if ((m_projPointKilometre != 0 || m_projPointStationMajor != 0 || m_projPointStationMinor != 0) &&
          alignment != nullptr) {
        ZcArray<double> list(0, 32);
        alignment->getStationLength(list, 0, 1, m_projPointStationMinorStep, KxSt::kStationDelimiter100);
        const KxStStationEquation& own = alignment->equations().at(KxSt::kStationDelimiter100);
        for (int i = 0; i < list.length(); ++i) {
          const double e = list[i];
          if (m_projPointKilometre != 0) {
            const double v = alignment->useStationAlignment() != 0 ? alignment->convertLength(e, 1) : e;
            if (v == KxSt::kNoValue) continue;
            int block = 0;
            double remainder = 0.0;
            int found = 0;
            if (alignment->useStationAlignment() == 0 && alignment->useStationIndex() != 0)
              found = alignment->equations().externalStation(v, block, remainder, alignment->stationIndex(),
                                                             ZcGeContext::gTol);
            else if (alignment->useStationAlignment() != 0 && alignment->stationAlignmentUseStationIndex() != 0)
              found = alignment->stationAlignmentEquations().externalStation(
                  v, block, remainder, alignment->stationAlignmentStationIndex(), ZcGeContext::gTol);
            else
              found = own.externalStation(e, block, remainder, ZcGeContext::gTol);
            // Kilometres of the projected form are every tenth block.
            if (found != 0 && block % 10 == 0) stations.append(e);
          }
          if (m_projPointStationMajor != 0 && e >= 0.0) stations.append(e);
          if (m_projPointStationMinor != 0 && e < 0.0) stations.append(std::fabs(e));
        }
      }
      if (m_projPointPVIProfile1 != 0) profile1->getPVIStation(stations, 0.0, 0);
      if (m_projPointPVIProfile2 != 0 && profile2 != nullptr) profile2->getPVIStation(stations, 0.0, 0);
      const struct {
        KxDbProfile* profile;
        int vg, extremum;
      } roles[2] = {{profile1, m_projPointVGProfile1, m_projPointExtremumProfile1},
                    {profile2, m_projPointVGProfile2, m_projPointExtremumProfile2}};
      for (const auto& role : roles) {
        if (role.profile == nullptr || role.vg == 0) continue;
        ZcGePoint2dArray points;
        role.profile->getVGPoints(points);
        for (int i = 0; i < points.length(); ++i) stations.append(points[i].x);
      }
      // Crossings in station and elevation, as in the full drawing: right
      // also in a view broken by faults.
      if (m_projPointIntersect != 0 && profile2 != nullptr) {
        ZcGePoint2dArray crossings;
        if (profile1->intersectWithOtherProfile(profile2, crossings) != 0)
          for (int i = 0; i < crossings.length(); ++i) stations.append(crossings[i].x);
      }
      for (const auto& role : roles) {
        if (role.profile == nullptr || role.extremum == 0) continue;
        ZcGePoint2dArray points;
        role.profile->getExtremumPoints(points);
        for (int i = 0; i < points.length(); ++i) stations.append(points[i].x);
      }
      if (m_projPointStationData != 0 && names != nullptr) {
        for (int n = 0; n < names->length(); ++n) {
          const KxRsProfileStationData* record = profile1->stationDataSet().at((*names)[n]);
          if (record == nullptr) continue;
          for (int i = 0; i < record->count(); ++i) {
            const KxRsProfileStationDataValue* v = record->at(i);
            if (v == nullptr || v->visibility() == 0) continue;
            if (record->isValueRange() != 0) {
              stations.append(v->realStartStation(profile1));
              stations.append(v->realEndStation(profile1));
            } else {
              stations.append(v->realStation(profile1));
            }
          }
        }
      }
      auto withinPVIs = [](const KxDbProfile* p, double s) {
        const double lo = p->pviCount() > 0 ? p->startStation() : 0.0;
        const double hi = p->pviCount() > 0 ? p->endStation() : 0.0;
        return inRange(s, lo, hi) != 0;
      };
      ZcArray<ZcGeBoundBlock2d> drawn(0, 32);
      for (int i = 0; i < stations.length(); ++i) {
        const double s = stations[i];
        if (!inView(s) || !inBand(s) || !withinPVIs(profile1, s) || (profile2 != nullptr && !withinPVIs(profile2, s)))
          continue;
        const double e1 = profile1->elevationAt(s);
        double shown = e1;
        if (difference) {
          const double e2 = profile2->elevationAt(s);
          shown = e1 == KxSt::kNoValue || e2 == KxSt::kNoValue ? KxSt::kNoValue : e1 - e2;
        }
        if (std::fabs(shown - KxSt::kNoValue) <= gtol || value == nullptr) continue;
        text->setTextString(value->valueString(shown).GetString());
        place(*text, x(s), middle);
        // One pass over the boxes drawn before: the text moves off each it meets.
        const ZcGeBoundBlock2d box = PjBox(*text);
        for (int k = 0; k < drawn.length(); ++k) {
          const ZcGeBoundBlock2d& p = drawn[k];
          if (box.isDisjoint(p)) continue;
          const ZcGePoint2d pmin = p.getMinPoint(), pmax = p.getMaxPoint(), bmin = box.getMinPoint(), bmax = box.getMaxPoint();
          ZcGePoint3d at = text->alignmentPoint();
          if (pmin.x <= bmin.x && bmin.x <= pmax.x) at.x += pmax.x - bmin.x;
          else if (pmin.x <= bmax.x && bmax.x <= pmax.x) at.x -= bmax.x - pmin.x;
          place(*text, at.x, at.y);
        }
        text->worldDraw(draw);
        ZcGeBoundBlock2d after = PjBox(*text);
        after.swell(m_projMinTextDist);
        drawn.append(after);
      }
      return 1;
    }
    case kProjDistances: {
      if ((!visible(25) && !visible(26)) || (profile1 != nullptr && profile1->profileType() == 1) ||
          (profile2 != nullptr && profile2->profileType() == 1))
        return 1;
      ZcArray<double> bounds(0, 64);
      regularStations(bounds);
      for (int i = 0; i < bounds.length(); ++i) bounds[i] = std::fabs(bounds[i]);
      for (KxDbProfile* p : {profile1, profile2}) {
        if (p == nullptr) continue;
        p->getVGPStation(bounds, 0.0, 0);
        p->getPVIStation(bounds, 0.0, 0);
      }
      for (int i = 0; i < blocks.count(); ++i) {
        bounds.append(blocks.at(i).lengthBack);
        bounds.append(blocks.at(i).lengthAhead);
      }
      std::sort(bounds.begin(), bounds.end());
      for (int i = bounds.length() - 1; i > 0; --i)
        if (std::fabs(bounds[i] - bounds[i - 1]) <= ptol) bounds.removeAt(i);
      const bool equations = visible(28) || visible(27);
      if (equations)
        for (int i = 0; i < blocks.count(); ++i) {
          const int first = bounds.find(blocks.at(i).lengthBack);
          const int second = first >= 0 ? bounds.findFrom(blocks.at(i).lengthAhead, first + 1) : -1;
          if (second > first + 1) bounds.removeSubArray(first + 1, second - 1);
        }
      auto text = newText(25, m_projDistanceTextHeight);
      text->setVerticalMode(ZcDb::kTextVertMid);
      auto distance = PjValue(KxSt::kValueDistance, m_projDistanceFormat);
      auto equation = PjValue(KxSt::kValueDistance, m_projEquationFormat);
      ZcGiSubEntityTraits& traits = draw->subEntityTraits();
      auto edges = [&](double a, double b, double& left, double& right) {
        left = x(std::max(a, view->startStation()));
        right = x(std::min(b, view->endStation()));
        if (view->isGraphReversed() != 0) std::swap(left, right);
      };
      auto usable = [&](double a, double b) {
        return std::fabs(x(b) - x(a)) >= 0.001 && view->isStationValid(a) != 0 && view->isStationValid(b) != 0 &&
               inBand(a) && inBand(b);
      };
      for (int m = 1; m < bounds.length(); ++m) {
        const double a = bounds[m - 1], b = bounds[m];
        bool own = false;
        if (equations)
          for (int i = 0; i < blocks.count() && !own; ++i)
            own = a == blocks.at(i).lengthBack && b == blocks.at(i).lengthAhead;
        if (own || !usable(a, b)) continue;
        double left = 0.0, right = 0.0;
        edges(a, b, left, right);
        if (visible(26)) {
          displayAt(26)->setSubEntityTraits(traits, view);
          PjLine(draw, left, bottom, left, top);
          PjLine(draw, right, bottom, right, top);
        }
        const double length = std::min(b, view->endStation()) - std::max(a, view->startStation());
        // A full 100-metre cell carries no text.
        if (!visible(25) || std::fabs(length - 100.0) <= ptol || distance == nullptr) continue;
        text->setHeight(m_projDistanceTextHeight);
        text->setRotation(0.0);
        text->setTextString(distance->valueString(length).GetString());
        place(*text, (left + right) / 2.0, middle);
        if (visible(26)) {
          const double limit = left + m_projMinTextDist;
          if (limit > PjBox(*text).getMinPoint().x) {
            text->setRotation(std::numbers::pi / 2.0);
            text->adjustAlignment(db);
            const double edge = PjBox(*text).getMinPoint().x;
            if (limit > edge) {
              const double h = m_projDistanceTextHeight - (limit - edge);
              if (h <= m_projMinTextHeight) continue;
              text->setHeight(h);
              text->adjustAlignment(db);
            }
          }
        }
        displayAt(25)->setSubEntityTraits(traits, view);
        text->worldDraw(draw);
      }
      if (!equations) return 1;
      for (int i = 0; i < blocks.count(); ++i) {
        const double s1 = blocks.at(i).lengthBack, s2 = blocks.at(i).lengthAhead;
        if (!usable(s1, s2)) continue;
        double left = 0.0, right = 0.0;
        edges(s1, s2, left, right);
        if (visible(28)) {
          displayAt(28)->setSubEntityTraits(traits, view);
          PjLine(draw, left, bottom, left, top);
          PjLine(draw, right, bottom, right, top);
        }
        if (!visible(27) || equation == nullptr) continue;
        double h = m_projEquationTextHeight;
        text->setHeight(h);
        text->setRotation(0.0);
        text->setTextString(equation->valueString(std::fabs(s2 - s1)).GetString());
        place(*text, (left + right) / 2.0, middle);
        if (visible(28)) {
          const double limit = left + m_projMinTextDist + 0.5;
          if (limit > PjBox(*text).getMinPoint().x) {
            text->setRotation(std::numbers::pi / 2.0);
            text->adjustAlignment(db);
            const double edge = PjBox(*text).getMinPoint().x;
            if (limit > edge) {
              h = m_projEquationTextHeight - (limit - edge);
              if (h > m_projMinTextHeight) {
                text->setHeight(h);
                text->adjustAlignment(db);
              } else {
                h = 0.0;
              }
            }
          }
        }
        displayAt(27)->setSubEntityTraits(traits, view);
        ZcGeBoundBlock2d box(ZcGePoint2d((left + right) / 2.0, middle), ZcGePoint2d((left + right) / 2.0, middle));
        if (std::fabs(h) > gtol) {
          text->worldDraw(draw);
          box = PjBox(*text);
        }
        const ZcGePoint2d lo = box.getMinPoint(), hi = box.getMaxPoint();
        PjLine(draw, left, bottom, lo.x - 0.5, lo.y - 0.5);
        PjLine(draw, left, top, lo.x - 0.5, hi.y + 0.5);
        PjLine(draw, right, bottom, hi.x + 0.5, lo.y - 0.5);
        PjLine(draw, right, top, hi.x + 0.5, hi.y + 0.5);
      }
      return 1;
    }
  }
  return 1;
}
