// Second process for the fatal-message test: shows one fatal message in the current folder and
// prints the title of every box it is asked to show, one per line.
#include <cstdio>

#include "app/fatalend.h"
#include "base/cp1251.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "data/errormanager.h"
#include "data/records.h"

namespace {

class PrintingAnswerer : public dorv::MessageAnswerer {
  public:
    dorv::ButtonRole ask(const dorv::MessageBoxRequest& box) override {
        std::printf("box %s\n", box.title.c_str());
        std::fflush(stdout);
        return dorv::ButtonRole::Ok;
    }
};

} // namespace

int main() {
    dorv::LocaleTexts locale;
    locale.installStandard();
    PrintingAnswerer answerer;
    dorv::IniFile ini("Dorvenka.ini");
    dorv::PayerDetails payer;
    payer.Name = dorv::cp1251("ООО \"Ромашка\"   ");
    payer.bik = "044525225";
    dorv::ErrorManager errors(locale, answerer, [&] { dorv::endAfterFatal(&ini, payer); });
    errors.show(23, "Dorvenki", 2);
    std::printf("returned\n");
    return 3;
}
