// RoutingSwitches: the two boxes every routing choice of the carrier routing dialogs opens with - the
// routing on or off, and its way out: preferential (the exchange may take another route when the
// chosen one is busy) or exclusive. The carrier routing dialog (TFidelidade) shows one for the
// carriers' routing and one for each cellular service's local routing; the cellular DDD dialog
// (TRegiaoCel) one for the service's DDD routing. The dialog gives the texts, decides what the switch
// enables (`Switched`) and reads the buttons. User-interface thread.
#pragma once

#include <QString>
#include <QWidget>

class QGroupBox;
class QRadioButton;

namespace rudavi {

class RoutingSwitches : public QWidget {
    Q_OBJECT
public:
    // Routing off, preferential: the state before the dialog loads the image.
    explicit RoutingSwitches(QWidget* parent);

    struct Captions {
        QString switchTitle;
        QString on;
        QString off;
        QString outputTitle;
        QString preferential;
        QString exclusive;
    };
    void SetCaptions(const Captions& captions);

    QRadioButton* On() const { return on_; }
    QRadioButton* Off() const { return off_; }
    QRadioButton* Preferential() const { return preferential_; }
    QRadioButton* Exclusive() const { return exclusive_; }

    bool IsOn() const;
    void SetOn(bool on);
    bool IsPreferential() const;
    void SetPreferential(bool preferential);
    // The way-out buttons, usable only while the routing they choose for is on.
    void EnableOutput(bool enable);

signals:
    // The user clicked on (true) or off (false).
    void Switched(bool on);

private:
    QGroupBox* switchBox_;
    QRadioButton* on_;
    QRadioButton* off_;
    QGroupBox* outputBox_;
    QRadioButton* preferential_;
    QRadioButton* exclusive_;
};

} // namespace rudavi
