// The application text under which the primitives module registers a
// concrete class (shown by the host for proxies): one line in double quotes,
//   "KxPrimitives<sep>|Product Desc:     <description><sep>|Company:          <maker><sep>|WEB Address:      <web>"
// The separator depends on the class: one tab, six tabs and a blank, or six
// tabs. The returned text stays valid for the life of the process.
#pragma once

enum class KxObAppTextSeparator { kOneTab, kSixTabsBlank, kSixTabs };

const wchar_t* kxobClassAppText(const wchar_t* description, KxObAppTextSeparator separator);
