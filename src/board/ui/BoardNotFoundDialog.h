#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace helvant {

class BoardDiscovery;

// Shown when the discovery found no board: pick a port and connect, go on without the board,
// or end the program. It can be left only through its own buttons. Memo1 shows the link log.
class BoardNotFoundDialog : public QDialog {
    Q_OBJECT
public:
    // The result code of exec(), also kept in outcome().
    enum Outcome { Undecided = 0, Connected = 1, WithoutBoard = 2, Quit = 3 };

    explicit BoardNotFoundDialog(BoardDiscovery& discovery, QWidget* parent = nullptr);

    // Replaces the port list's items; the constructor fills it from QSerialPortInfo.
    void setPorts(const QStringList& ports);
    // Before showing it after a failed discovery: the log is cleared, the first port selected
    // and no outcome chosen yet.
    void prepare();

    Outcome outcome() const { return m_outcome; }
    bool connecting() const { return m_connecting; }
    // The port where the board answered after "Подключиться".
    QString connectedPort() const { return m_connectedPort; }

    // "Подключиться": identify on the port in the list's text; the dialog stays open with the
    // attempt's steps in its log when the board does not answer. The buttons wait while the
    // attempt runs; connecting() tells when it is over.
    void connectClick();
    // "Продолжить работу"
    void continueClick();
    // "Выход"
    void exitClick();

    // Esc does not leave the dialog.
    void reject() override {}

signals:
    void boardFound(const QString& port);
    void continueWithoutBoard();
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void finish(Outcome outcome);
    void setConnecting(bool connecting);

    BoardDiscovery& m_discovery;
    QComboBox* m_ports;
    QPlainTextEdit* m_log;
    QPushButton* m_connect;
    QPushButton* m_continue;
    QPushButton* m_exit;
    Outcome m_outcome = Undecided;
    bool m_connecting = false;
    QString m_connectedPort;
};

} // namespace helvant
