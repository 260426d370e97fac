#include "platform/dom/error_dialog.h"

#include "platform/dom/forms.h"
#include "platform/dom/page.h"

namespace platform::dom {

bool askReport(TForm* owner, const std::string& title, const std::string& body) {
    return srl_ask_report(owner ? owner->element() : 0, title.data(),
                          static_cast<int>(title.size()), body.data(),
                          static_cast<int>(body.size())) == 1;
}

} // namespace platform::dom
