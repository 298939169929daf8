// The general labels and schedules of the module: their registrations.
#include "KxDbGeneralLabelNote.h"
#include "KxDbGeneralLabelTwoPoints.h"
#include "KxDbGeneralLabelEntity.h"
#include "KxDbTableDataCommonEntityPoint.h"
#include "KxDbTableDataCommonEntityLine.h"
#include "KxDbTableDataCommonEntityArea.h"
#include "KxDbTableDataCommonEntitySummary.h"
#include "KxDbTableDataCommonLayerSummary.h"
#include "KxDbTableDataCurveEntitySegment.h"
#include "KxDbTableDataCurveEntityPointOn.h"
#include "KxDbTableDataQuantitySummary.h"
#include "KxDbTableDataQuantityDetailed.h"

#include "KxTcClassText.h"

// Defines the run-time class data of the general labels and the schedules, through which the host
// creates them and finds them again in drawings. Labels name KxDbLabel as their parent and tables
// KxDbTableData, so the parent class has to be registered before them. The DXF name, the class
// name in capitals, identifies stored objects: changing one would part existing drawings from
// their class. Labels pass 0 as proxy flags and tables 3071, so a new class should follow its own
// kind. The last argument is the descriptive text, built by kxtcClassAppText() from a title and a
// group.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeneralLabelNote, L"KxDbLabel", 33, 4, 0, L"KXDBGENERALLABELNOTE",
                        kxtcClassAppText(L"Класс общей подписи - Заметка", KxTcClassGroup::kGeneralLabel))
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeneralLabelTwoPoints, L"KxDbLabel", 33, 4, 0, L"KXDBGENERALLABELTWOPOINTS",
                        kxtcClassAppText(L"Класс общей подписи - Две точки", KxTcClassGroup::kGeneralLabel))
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeneralLabelEntity, L"KxDbLabel", 33, 4, 0, L"KXDBGENERALLABELENTITY",
                        kxtcClassAppText(L"Класс общей подписи - Объект", KxTcClassGroup::kGeneralLabel))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataCommonEntityPoint, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATACOMMONENTITYPOINT",
                        kxtcClassAppText(L"Класс общей ведомости - Точечные объекты", KxTcClassGroup::kTable))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataCommonEntityLine, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATACOMMONENTITYLINE",
                        kxtcClassAppText(L"Класс общей ведомости - Линейные объекты", KxTcClassGroup::kTable))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataCommonEntityArea, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATACOMMONENTITYAREA",
                        kxtcClassAppText(L"Класс общей ведомости - Площадные объекты", KxTcClassGroup::kTable))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataCommonEntitySummary, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATACOMMONENTITYSUMMARY",
                        kxtcClassAppText(L"Класс общей ведомости - Объекты чертежа", KxTcClassGroup::kTable))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataCommonLayerSummary, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATACOMMONLAYERSUMMARY",
                        kxtcClassAppText(L"Класс общей ведомости - Суммарная по слоям", KxTcClassGroup::kTable))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataCurveEntitySegment, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATACURVEENTITYSEGMENT",
                        kxtcClassAppText(L"Класс ведомости линейного объекта - Сегменты объекта", KxTcClassGroup::kTable))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataCurveEntityPointOn, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATACURVEENTITYPOINTON",
                        kxtcClassAppText(L"Класс ведомости линейного объекта - Точки на объекте", KxTcClassGroup::kTable))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataQuantitySummary, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAQUANTITYSUMMARY",
                        kxtcClassAppText(L"Класс общей ведомости - Объемы материалов суммарная", KxTcClassGroup::kTable))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataQuantityDetailed, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAQUANTITYDETAILED",
                        kxtcClassAppText(L"Класс общей ведомости - Объемы материалов детальная", KxTcClassGroup::kTable))
