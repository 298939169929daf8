// The classes of the geology file that the module registers beyond the
// site's: borehole styles and logs with their column set, section lines,
// the section source data, sections, section views with their labels,
// styles, band set and band styles, gathered for the registration.
#pragma once

#include <appearance/KxDbBaseView.h>
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbLabelSet.h>
#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxDbStyleEntity.h>

#include "KxDbGeologyBoreholeStyle.h"
#include "KxDbGeologyBoreholeView.h"
#include "KxDbGeologyBoreholeViewColumnSet.h"
#include "KxDbGeologyBoreholeViewColumnStyle.h"
#include "KxDbGeologyBoreholeViewColumnStyleElement.h"
#include "KxDbGeologyBoreholeViewColumnStyleGraph.h"
#include "KxDbGeologyBoreholeViewColumnStyleConsistency.h"
#include "KxDbGeologyBoreholeViewColumnStyleProbe.h"
#include "KxDbGeologyBoreholeViewStyle.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySectionStyle.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySectionView.h"
#include "KxDbGeologyViewLabel.h"
#include "KxDbGeologySectionViewBandSet.h"
#include "KxDbGeologySectionViewBandStyle.h"
#include "KxDbGeologySectionViewStyle.h"

#define KXGO_RECORD_CLASS(Name, Base)                                   \
  class Name : public Base {                                            \
  public:                                                               \
    ZCRX_DECLARE_MEMBERS(Name);                                         \
    Name();                                                             \
    ~Name() override;                                                   \
    Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override; \
    Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;        \
  };


#undef KXGO_RECORD_CLASS
