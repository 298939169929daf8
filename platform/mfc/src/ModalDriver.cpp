#include <mfc/ModalDriver.h>

#include <utility>

namespace kxp {
namespace {
ModalDialogDriver& Driver() {
  static ModalDialogDriver driver;
  return driver;
}
}  // namespace

ModalDialogDriver SetModalDialogDriver(ModalDialogDriver driver) {
  ModalDialogDriver old = std::move(Driver());
  Driver() = std::move(driver);
  return old;
}

ModalDialogAnswer AskModalDialogDriver(const ModalDialogRequest& request) {
  if (!Driver()) return ModalDialogAnswer::Cancel();
  return Driver()(request);
}

}  // namespace kxp
