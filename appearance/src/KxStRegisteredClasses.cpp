// The registered classes whose behaviour the later subsystems fill in: each
// is a class of its own with its DXF name and files only its base's part.
#include <appearance/KxDbQuantityDataGroup.h>
#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbDataStorage.h>
#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxDbSemanticPropertyGroup.h>
#include <appearance/KxDbStorage.h>
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbLabelSet.h>
#include <appearance/KxDbObjectStyle.h>
#include "KxStInternal.h"

// Registers the style, storage, registry and group classes with the runtime, giving each a parent
// class, a DXF name and an application text that carries a Russian label. Classes derived from
// KxDbStyleObject stand beside a smaller family derived from KxDbStorage. The three numeric
// arguments are the same throughout, so the entries differ only in names, parent and label style.
// Constructors and destructors are defaulted here and add no behaviour of their own.
ZCRX_DXF_DEFINE_MEMBERS(KxDbLabelSet, L"KxDbStyleObject", 33, 4, 3071, L"KXDBLABELSET",
                        kxstClassAppText(L"KxAppearance", L"Набор подписей", KxStAppTextStyle::kStandard))
KxDbLabelSet::KxDbLabelSet() = default;
// Defaulting the destructor in this source file means the members' types must be complete here,
// not in every file that includes the header.
KxDbLabelSet::~KxDbLabelSet() = default;

// The parent is given as a string, so the compiler does not check it against the real base class;
// the two have to be kept in step by hand.
ZCRX_DXF_DEFINE_MEMBERS(KxDbLabelStyle, L"KxDbStyleObject", 33, 4, 3071, L"KXDBLABELSTYLE",
                        kxstClassAppText(L"KxAppearance", L"Стиль подписей", KxStAppTextStyle::kStandard))
KxDbLabelStyle::KxDbLabelStyle() = default;
KxDbLabelStyle::~KxDbLabelStyle() = default;

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableStyle, L"KxDbStyleObject", 33, 4, 3071, L"KXDBTABLESTYLE",
                        kxstClassAppText(L"KxAppearance", L"Стиль ведомости", KxStAppTextStyle::kStandard))
KxDbTableStyle::KxDbTableStyle() = default;
KxDbTableStyle::~KxDbTableStyle() = default;

// Named as parent by the semantic, data and quantity storages below, so it has to be known to the
// runtime for their chain to resolve. Its DXF name is in mixed case, unlike the others.
ZCRX_DXF_DEFINE_MEMBERS(KxDbStorage, L"KxDbStyleObject", 33, 4, 3071, L"KxDbStorage",
                        kxstClassAppText(L"KxAppearance", L"Базовое хранилище значений", KxStAppTextStyle::kCompactLabel))
KxDbStorage::KxDbStorage() = default;
KxDbStorage::~KxDbStorage() = default;

// The DXF name ends in SET although the class ends in Group. Saved drawings identify objects by
// the DXF name, so it cannot be changed to match the class without losing them.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSemanticPropertyGroup, L"KxDbStyleObject", 33, 4, 3071, L"KXDBSEMANTICPROPERTYSET",
                        kxstClassAppText(L"KxAppearance", L"Группа свойств", KxStAppTextStyle::kCompactLabel))
KxDbSemanticPropertyGroup::KxDbSemanticPropertyGroup() = default;
KxDbSemanticPropertyGroup::~KxDbSemanticPropertyGroup() = default;

// Derives from KxDbStorage, so a runtime class check against that base accepts it.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSemanticStorage, L"KxDbStorage", 33, 4, 3071, L"KXDBSEMANTICSTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Хранилище значений семантики", KxStAppTextStyle::kCompactLabel))
KxDbSemanticStorage::KxDbSemanticStorage() = default;
KxDbSemanticStorage::~KxDbSemanticStorage() = default;

ZCRX_DXF_DEFINE_MEMBERS(KxDbDataPropertySet, L"KxDbStyleObject", 33, 4, 3071, L"KXDBDATAPROPERTYSET",
                        kxstClassAppText(L"KxAppearance", L"Набор свойств", KxStAppTextStyle::kCompactLabel))
KxDbDataPropertySet::KxDbDataPropertySet() = default;
KxDbDataPropertySet::~KxDbDataPropertySet() = default;

ZCRX_DXF_DEFINE_MEMBERS(KxDbDataStorage, L"KxDbStorage", 33, 4, 3071, L"KXDBDATASTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Хранилище значений свойств", KxStAppTextStyle::kCompactLabel))
KxDbDataStorage::KxDbDataStorage() = default;
KxDbDataStorage::~KxDbDataStorage() = default;

// The quantity-data manager opens this class first, because it holds the id of the quantity
// storage.
ZCRX_DXF_DEFINE_MEMBERS(KxDbQuantityDataRegistry, L"KxDbStyleObject", 33, 4, 3071, L"KXDBQUANTITYDATAREGISTRY",
                        kxstClassAppText(L"KxAppearance", L"Реестр описания материалов", KxStAppTextStyle::kCompactLabel))
KxDbQuantityDataRegistry::KxDbQuantityDataRegistry() = default;
KxDbQuantityDataRegistry::~KxDbQuantityDataRegistry() = default;

// The object whose id the registry hands out; the manager opens it for each read or write of a
// quantity value.
ZCRX_DXF_DEFINE_MEMBERS(KxDbQuantityStorage, L"KxDbStorage", 33, 4, 3071, L"KXDBQUANTITYSTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Хранилище значений объмов работ", KxStAppTextStyle::kCompactLabel))
KxDbQuantityStorage::KxDbQuantityStorage() = default;
KxDbQuantityStorage::~KxDbQuantityStorage() = default;

// The manager reads a group as a counted list of quantity numbers when it attaches the whole group
// to an entity.
ZCRX_DXF_DEFINE_MEMBERS(KxDbQuantityDataGroup, L"KxDbStyleObject", 33, 4, 3071, L"KXDBQUANTITYDATAGROUP",
                        kxstClassAppText(L"KxAppearance", L"Группа материалов", KxStAppTextStyle::kCompactLabel))
KxDbQuantityDataGroup::KxDbQuantityDataGroup() = default;
KxDbQuantityDataGroup::~KxDbQuantityDataGroup() = default;

