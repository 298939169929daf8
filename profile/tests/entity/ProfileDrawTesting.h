// A drawing with the profiles module loaded, for the tests of the profile's
// drawing: views, profiles shown in them, and the profile drawn into a
// recording.
#pragma once

#include "KxDbProfile.h"
#include "KxDbProfileView.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <gi/RecordingDraw.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

// Builds a drawing step by step for a test: views and profiles are added to `db`, linked with
// show, then drawn into a recording. Each helper closes its object before returning, so only ids
// pass between them.
class ProfileDrawTesting : public pfkit::DrawingTest {
protected:
  ZcDbObjectId addView(double x, double s0, double s1) {
    auto* view = new KxDbProfileView();
    // Elevations run from 0 to 50 in each view, so a profile meant to lie inside the frame needs
    // its PVIs in that range.
    view->setStationElevation(s0, 0.0, s1, 50.0);
    view->setPosition(ZcGePoint3d(x, 0.0, 0.0));
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, view), Zcad::eOk);
    // The database owns the view once it is added, so it is closed here, not deleted.
    view->close();
    return id;
  }
  ZcDbObjectId addProfile(std::initializer_list<std::pair<double, double>> pvis, const ZcDbObjectId& style) {
    auto* profile = new KxDbProfile();
    for (const auto& p : pvis) profile->pviAppend(p.first, p.second);
    profile->setStyleId(style);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, profile), Zcad::eOk);
    profile->close();
    return id;
  }
  void show(const ZcDbObjectId& viewId, const ZcDbObjectId& profileId) {
    KxDbProfileView* view = nullptr;
    // A failed open ends only this helper; the calling test runs on.
    ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
    view->profileAppend(profileId);
    view->close();
  }
  // Draws the profile into the recording.
  void drawInto(const ZcDbObjectId& id, kxp::RecordingDraw& rec) {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForRead), Zcad::eOk);
    // EXPECT rather than ASSERT, so that a failed draw still reaches the close.
    EXPECT_TRUE(profile->worldDraw(&rec));
    profile->close();
  }
};
