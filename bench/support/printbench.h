#pragma once
// What the print benches share: the program's services in a fresh folder, a frame with its MDI area,
// the payer, and the preview's page size. Made after the QApplication.
#include <QDir>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QSize>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "base/messagerequest.h"
#include "data/datepicture.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "payer/payerdetails.h"
#include "widgets/services.h"

namespace dorv::bench {

// The preview's page area on a usual screen: the whole sheet in about 1100 pixels of height.
inline const QSize kPreviewPage(778, 1100);

inline double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct DefaultAnswers : MessageAnswerer {
    ButtonRole ask(const MessageBoxRequest& box) override { return box.defaultButton; }
};

// The files live in the current folder, as the program keeps them.
struct CurrentFolder {
    QTemporaryDir dir;
    CurrentFolder() {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        QDir::setCurrent(dir.path());
    }
};

struct StandardLocale {
    LocaleTexts locale;
    StandardLocale() { locale.installStandard(); }
};

struct PrintBench : CurrentFolder, StandardLocale {
    DefaultAnswers answers;
    ErrorManager errors{locale, answers, [] { std::abort(); }};
    FileAccess files{errors, "."};
    IniFile ini{"./Dorvenka.ini"};
    LongDateMask longDate{cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, locale};
    PayerDetails payer;
    QMainWindow frame;
    Services services;
    QImage image{kPreviewPage, QImage::Format_RGB32};

    // Onto an image of the preview page's size, the whole of it as the target.
    void paint(const std::function<void(QPainter&, const QRectF&)>& draw) {
        QPainter p(&image);
        draw(p, QRectF(QPointF(0, 0), QSizeF(kPreviewPage)));
    }

    PrintBench() {
        payer.Name = cp1251("АО Плательщик");
        payer.Bank = cp1251("ПАО Банк плательщика");
        auto* mdi = new QMdiArea;
        frame.setCentralWidget(mdi);
        frame.resize(1000, 750);
        frame.show();
        services.locale = &locale;
        services.answerer = &answers;
        services.errors = &errors;
        services.files = &files;
        services.ini = &ini;
        services.payer = &payer;
        services.longDate = &longDate;
        services.mdi = mdi;
    }
};

} // namespace dorv::bench
