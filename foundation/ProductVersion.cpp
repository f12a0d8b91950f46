/*
 * Reads the product version through a CVersionInfo built afresh on each call.
 */
#include "foundation/ProductVersion.h"

#include "foundation/VersionInfo.h"

CKeelString GetProductVersionString() {
  CVersionInfo info(nullptr);
  return info.GetProductVersion();
}
