// TPrgSupDac: the call-distribution settings of one hunt group, opened by the hunt-group page of the
// extensions-and-groups window with the group in `HuntGroup`. For now it only names the group and
// closes: its settings (the supervisor, the messages, the services) come with the dialog's own work.
// Modal, made and deleted by its opener; user-interface thread.
#pragma once

#include "editors/EditorContext.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace rudavi {

class TPrgSupDac : public QDialog {
    Q_OBJECT
public:
    TPrgSupDac(QWidget* owner, EditorContext& context);

    int HuntGroup = 0;

    QPushButton* OkButton() const { return button1_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    EditorContext& context_;
    QLabel* group_;
    QPushButton* button1_;
};

} // namespace rudavi
