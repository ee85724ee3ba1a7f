// The window base: no exception escapes into Windows, and each is reported
// with its own text.
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/Exception.h"
#include "support/TestSupport.h"

namespace {

const UINT WM_THROW_STD = WM_APP + 1;
const UINT WM_THROW_OWN = WM_APP + 2;

class TThrowingForm : public TForm {
public:
    void Create() { CreateHandle(L"NorvaxaFormTest", L"Test", WS_OVERLAPPEDWINDOW, 0, 100, 100, nullptr); }

protected:
    LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override {
        if (Msg == WM_THROW_STD)
            throw std::runtime_error("Gr\xC3\xB6\xC3\x9F"
                                     "e \xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA\xD0\xB0 \xE2\x82\xAC");
        if (Msg == WM_THROW_OWN)
            throw Exception(L"own \x4E2D");
        return TForm::WndProc(Msg, WParam, LParam);
    }
};

TEST(FormErrors, ReportEachExceptionWithItsWholeText) {
    TThrowingForm form;
    form.Create();
    TestPrompt().Clear();
    SendMessageW(form.Handle(), WM_THROW_STD, 0, 0);
    SendMessageW(form.Handle(), WM_THROW_OWN, 0, 0);
    ASSERT_EQ(TestPrompt().Calls().size(), 2u);
    // The C runtime's texts are UTF-8; widened byte by byte they would be mojibake.
    EXPECT_EQ(TestPrompt().Calls()[0].Text, L"Gr\x00F6\x00DF"
                                            L"e \x0434\x0438\x0441\x043A\x0430 \x20AC");
    EXPECT_EQ(TestPrompt().Calls()[1].Text, L"own \x4E2D");
    EXPECT_EQ(TestPrompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

} // namespace
