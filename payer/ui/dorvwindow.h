#pragma once
// "Данные о плательщике": an MDI child that edits the shared payer details (services.payer) field by
// field, each value taken over as soon as its field is left.
#include <QWidget>

#include "data/task.h"
#include "widgets/procedurescope.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QMdiSubWindow;

namespace dorv {

struct Services;

// Opens a further payer window in services.mdi.
void DorvWindow(Services& services);

class DorvWindowForm : public QWidget {
    Q_OBJECT
public:
    explicit DorvWindowForm(Services& services, QWidget* parent = nullptr);
    ~DorvWindowForm() override;

    // Takes every changed field over into services.payer.
    void acceptAll();

    QPlainTextEdit* nameField() const { return name_; }
    QLineEdit* innField() const { return inn_; }
    QLineEdit* kppField() const { return kpp_; }
    QPlainTextEdit* bankField() const { return bank_; }
    QLineEdit* korrShetField() const { return korrShet_; }
    QLineEdit* shetField() const { return shet_; }
    QLineEdit* bikField() const { return bik_; }
    QPushButton* closeButton() const { return close_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void acceptField(QWidget* field);
    // Beside the ИНН, the КПП, the accounts and the БИК: what they look wrong by. Nothing is refused.
    void showWarnings();

    Services& services_;
    Task task_{"DorvWindow"};
    ProcedureScope procedure_;
    QPlainTextEdit* name_;
    QLineEdit* inn_;
    QLineEdit* kpp_;
    QPlainTextEdit* bank_;
    QLineEdit* korrShet_;
    QLineEdit* shet_;
    QLineEdit* bik_;
    QPushButton* close_;
};

// The subwindow DorvWindow() opened last (for tests and the frame).
QMdiSubWindow* openDorvWindow(Services& services);

} // namespace dorv
