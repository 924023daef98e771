#pragma once
// The frame window `Main`: menu bar, toolbar, wallpaper and the MDI client that holds every other
// window except the splash and About.
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/task.h"
#include "widgets/navigation.h"

class QAbstractButton;
class QAction;
class QFrame;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QTimer;

namespace dorv {

struct Services;

// The windows the frame starts, by procedure name ("BrowseDataFile", "BrowseDorvenki"), each in a
// task of its own; start-up fills them. A name without a starter starts nothing.
using WindowStarters = std::map<std::string, std::function<void()>>;

class MainFrame : public QMainWindow, public NavigationBar {
    Q_OBJECT
  public:
    // Without starters the list commands start nothing.
    explicit MainFrame(Services& services, QWidget* parent = nullptr);
    MainFrame(Services& services, const WindowStarters& starters, QWidget* parent = nullptr);
    ~MainFrame() override;

    // Designed size, centred, minimum size, the position saved in "Main"; then shows the frame.
    void openAtDesignedPlace();

    // NavigationBar: the list windows set the buttons 2000..2012.
    void setCommandState(int command, bool enabled, const QString& tooltip) override;

    Services& services() const { return services_; }
    QMdiArea* mdiArea() const { return mdi_; }
    // The toolbar button of a navigation command, or of the three starters by object name.
    QAbstractButton* button(int command) const { return buttons_.value(command); }
    QAbstractButton* buttonByImage(const QString& image) const;
    QWidget* toolbar() const { return toolbar_; }
    QAction* action(const QString& objectName) const;
    QWidget* splash() const { return splash_; }
    QPrinter* printer() const { return printer_.get(); }

    // The window menu's arrangements.
    void tileOneAboveAnother();
    void tileSideBySide();
    void tile(Qt::Orientation stacking);
    void arrangeIcons();

    // Hands a navigation command to the active child when it takes commands; otherwise drops it.
    void forwardCommand(int command);

  Q_SIGNALS:
    // After the frame has been shown for the first time and the splash started.
    void opened();
    // The frame has closed and saved its position.
    void closed();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    void buildToolbar();
    void layoutToolbar();
    void rebuildWindowMenu();
    void followActiveWindow();
    // Every menu item and toolbar button runs through here: the splash goes first.
    void run(const std::function<void()>& command);
    void closeSplash();
    void start(const std::string& procedure);
    void choosePrinter();
    void clipboardCommand(const char* slot);
    QList<QMdiSubWindow*> arrangeableWindows() const;

    Services& services_;
    const WindowStarters& starters_;
    Task task_{"Main"};
    QMdiArea* mdi_ = nullptr;
    QWidget* toolbar_ = nullptr;
    QFrame* outerBox_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowListActions_;
    QMap<int, QAbstractButton*> buttons_;
    QList<QAbstractButton*> allButtons_;
    QMap<QAbstractButton*, QTimer*> repeaters_;
    QPointer<QWidget> splash_; // the SplashWindow while it is known to be open
    bool splashStarted_ = false;
    std::unique_ptr<QPrinter> printer_;
    QAction* exportAction_ = nullptr;
    QPointer<QMdiSubWindow> exportList_; // the active list that offers the export, when one does
};

// The procedure `Main`: opens the frame, restores its position, runs it and returns when it has closed.
// onOpened (may be empty) runs once the frame has opened; tests and benchmarks use it.
void Main(Services& services, const WindowStarters& starters, const std::function<void(MainFrame&)>& onOpened = {});

} // namespace dorv
