#pragma once
// The program's help: a window over the help file (our own text format, described at the top of
// resources/dorvenka.hlp) with contents, keyword search and topic text. The file is looked for beside
// the program first, then in ../share/dorvenka from the program's folder (where it is installed), then
// in the current folder, each time help is asked for; a missing or unreadable file is reported then.
#include <QPointer>
#include <memory>
#include <QString>

class QApplication;
class QObject;
class QWidget;

namespace dorv {

class MessageAnswerer;
class HelpWindow;

class HelpViewer {
public:
    // Without an answerer the report goes to a plain message box.
    explicit HelpViewer(QString helpFile, MessageAnswerer* answerer = nullptr);
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // Topic names are window procedure names ("Main", "BrowseDataFile"...), compared without case.
    void showTopic(const QString& name);
    void showContents();
    void showSearch();
    void showHelpOnHelp();

    // The help window while it is open (for tests).
    QWidget* window() const;
    // The path found by the last request; empty when none was found.
    QString resolvedPath() const { return resolved_; }

private:
    bool ensureWindow();
    QString locate() const;

    QString helpFile_;
    MessageAnswerer* answerer_;
    QString resolved_;
    QPointer<HelpWindow> window_;
};

// A window's help topic: "~Name" in the original terms. The nearest topic up the parent chain counts;
// an empty topic marks a window that has none, so F1 there does nothing.
void setHelpTopic(QWidget* window, const QString& topic);
QString helpTopicFor(const QWidget* widget);

// F1 anywhere opens the topic of the focus widget's window (or of the active window).
// The filter stays installed while the returned object lives.
[[nodiscard]] std::unique_ptr<QObject> installHelpKey(QApplication& app, HelpViewer& viewer);

} // namespace dorv
