// The raw rows of the message catalog (key, English, Chinese). Internal to the i18n module: only
// catalog.cpp and the catalog tests read it; everyone else goes through T.
#pragma once
#include <cstddef>

namespace i18n::detail {

struct CatalogRow {
  const char* key;
  const char* en;
  const char* zh;
};

extern const CatalogRow kCatalogRows[];
extern const size_t kCatalogRowCount;

}  // namespace i18n::detail
