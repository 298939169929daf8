// The upgrades of older profile objects run at every load of a valid
// drawing, on the working drawing, after the style tree exists and the
// database reactor is attached: legacy vertical-curve entities become
// circular-curve sub-entities, and label records kept inside profile views
// become standalone view labels listed in the view's label set. An
// upgraded drawing holds nothing that either selects or converts.
#pragma once

void upgradeLegacyProfileEntityCurves();
void upgradeProfileViewLabelRecords();
