/*
 * Checks that COM can create the shell's tree control in-process.
 */
#include <gtest/gtest.h>
#include <shobjidl.h>
TEST(Smoke, CreatesWineNamespaceTree) {
  INameSpaceTreeControl2* p = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&p));
  EXPECT_EQ(S_OK, hr);
  // A failed creation leaves p null.
  if (p) p->Release();
}
