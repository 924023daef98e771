/*
 * Builds a long-date mask from each named locale, then checks its field order and how it shows 5
 * January 2001.
 */
#include <QtTest>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "widgets/systemdate.h"

using namespace dorv;

class SystemDateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void patternAndOrderComeFromTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("shown");
        // Russian: weekday first and a quoted abbreviation after the year, neither shown.
        QTest::newRow("ru") << u"ru_RU"_qs << int(DateOrder::DayMonthYear) << u" 5 января 2001 "_qs;
        // Only order and punctuation follow the locale: the month name stays Russian, and a
        // one-digit day is padded with a space, hence two spaces before the 5.
        QTest::newRow("en") << u"en_US"_qs << int(DateOrder::MonthDayYear) << u"января  5, 2001"_qs;
    }
    void patternAndOrderComeFromTheLocale() {
        QFETCH(QString, locale);
        QFETCH(int, order);
        QFETCH(QString, shown);
        LocaleTexts texts;
        texts.installStandard();
        LongDateMask mask = systemLongDateMask(texts, QLocale(locale));
        QCOMPARE(int(mask.order()), order);
        QCOMPARE(QString::fromStdString(toUtf8(mask.format(dateFromYmd({2001, 1, 5})))), shown);
    }
};

// Runs without an application object, since QLocale needs none.
QTEST_APPLESS_MAIN(SystemDateTest)
#include "systemdate_guitest.moc"
