#pragma once
// The window "Просмотр отчёта": menus, toolbar, the pages and the three-zone status bar, bound to
// the preview state. Keeps its place in the settings file ("_PreviewWindow_"). It can be built
// before its pages are known (see PreviewSpare) and is shown once, by run().
#include <QMainWindow>
#include <vector>

#include "printing/ui/previewstate.h"
#include "printing/ui/printpreview.h"

class QAction;
class QComboBox;
class QEventLoop;
class QLabel;
class QMenu;
class QSpinBox;

namespace dorv {

class DialogUnits;
class PreviewCanvas;
struct PagePoint;

class PreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    // Everything but the pages; the window shows nothing until it has them.
    PreviewWindow(Services& services, QWidget* frame);
    PreviewWindow(Services& services, QWidget* frame, const PreviewPages& pages);
    ~PreviewWindow() override;

    // The pages to show from page 1, "По высоте", one page at a time; pages must outlive the window
    // or the next call.
    void setPages(const PreviewPages& pages);
    // Centred, or where the settings say.
    void place();
    // What showing would do first, done before: the place, then everything drawn once off the screen.
    void prepare();
    // Opens, restores the place, runs until closed, saves the place.
    PreviewOutcome run();

    const PreviewState& state() const { return state_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar(const DialogUnits& du);
    void buildStatusBar(const DialogUnits& du);
    QMenu* zoomMenu(QWidget* parent, bool withActions);
    void markIfCurrent(QAction* zoomAction) const;
    void followStatus(QMenu* menu); // zone 1 tells the first item's status text too
    bool ownsWidget(const QObject* object) const;
    bool handleKey(QEvent* event);
    void showFocusStatus(QWidget* now);

    void refresh(); // after every event: enabled commands, check marks, spin boxes, status zones
    void goToPage(int page);
    void setZoom(int zoom, const PagePoint* around = nullptr, QPoint viewportPos = {});
    void zoomFromList();
    void pageClicked(const PagePoint& point, QPoint viewportPos);
    void zoomMenuAt(const PagePoint& point, QPoint viewportPos, QPoint globalPos);
    void takeBackFocus();
    void jumpToPage();
    void changeScreen();
    void choosePages();
    void print();

    Services& services_;
    PreviewPages pages_;
    PreviewState state_;
    QString pagesToPrint_;
    bool print_ = false;
    QEventLoop* loop_ = nullptr;
    QMetaObject::Connection focusWatch_; // while shown
    int pageSpinWidth_[2] = {}; // up to 10 pages, more

    QMenu* viewMenu_ = nullptr;
    QAction* nextAction_ = nullptr;
    QAction* previousAction_ = nullptr;
    QAction* jumpAction_ = nullptr;
    QAction* screenAction_ = nullptr;
    std::vector<QAction*> zoomActions_; // one per row of the zoom table
    QLabel* pagePrompt_ = nullptr;
    QSpinBox* pageSpin_ = nullptr;
    QLabel* acrossPrompt_ = nullptr;
    QSpinBox* acrossSpin_ = nullptr;
    QLabel* downPrompt_ = nullptr;
    QSpinBox* downSpin_ = nullptr;
    QLabel* zoomPrompt_ = nullptr;
    QComboBox* zoomList_ = nullptr;
    QLabel* pageZone_ = nullptr;
    QLabel* zoomZone_ = nullptr;
    PreviewCanvas* canvas_ = nullptr;
};

} // namespace dorv
