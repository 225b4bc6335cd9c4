/*
 * Builds the modal dialog that follows a failed search and turns its three buttons into an exec()
 * result and a signal. A connect attempt runs asynchronously through the discovery, with the
 * link's log lines streamed into the memo. While it runs, every button is disabled and the wait
 * cursor is shown. When the board answers, the dialog records the port and closes itself as
 * Connected. Esc and the window manager's close are refused until an outcome is chosen.
 */
#include "board/ui/BoardNotFoundDialog.h"

#include "board/BoardDiscovery.h"
#include "board/BoardLink.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace helvant {

BoardNotFoundDialog::BoardNotFoundDialog(BoardDiscovery& discovery, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_discovery(discovery) {
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Плата управления не найдена"));
    setModal(true);

    auto* prompt = new QLabel(QStringLiteral("Выберите COM-порт, к которому подключена плата:"), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setWordWrap(true);

    m_ports = new QComboBox(this);
    m_ports->setObjectName(QStringLiteral("ComboBox1"));
    m_ports->setEditable(true);
    m_ports->setInsertPolicy(QComboBox::InsertAtBottom);
    // Port names come from the system and the settings: the list keeps its width whatever
    // their length, and shows a long one shortened in the middle.
    m_ports->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_ports->setMinimumContentsLength(12);
    m_ports->view()->setTextElideMode(Qt::ElideMiddle);

    m_connect = new QPushButton(QStringLiteral("Подключиться"), this);
    m_connect->setObjectName(QStringLiteral("ConnectButton"));

    auto* resultLabel = new QLabel(QStringLiteral("Результат:"), this);
    resultLabel->setObjectName(QStringLiteral("Label2"));

    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("Memo1"));
    m_log->setAccessibleName(QStringLiteral("Результат"));
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The memo drops its oldest lines past the link's own log limit.
    m_log->setMaximumBlockCount(BoardLink::maxLogLines);

    m_continue = new QPushButton(QStringLiteral("Продолжить работу"), this);
    m_continue->setObjectName(QStringLiteral("ContinueButton"));
    m_exit = new QPushButton(QStringLiteral("Выход"), this);
    m_exit->setObjectName(QStringLiteral("ExitButton"));
    // No button is auto-default, so Enter typed into the editable port list presses none of them.
    for (QPushButton* b : {m_connect, m_continue, m_exit})
        b->setAutoDefault(false);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_ports, 1);
    portRow->addWidget(m_connect);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_continue);
    buttonRow->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(portRow);
    layout->addWidget(resultLabel);
    layout->addWidget(m_log, 1);
    layout->addLayout(buttonRow);
    resize(287, 224);

    connect(m_connect, &QPushButton::clicked, this, &BoardNotFoundDialog::connectClick);
    connect(m_continue, &QPushButton::clicked, this, &BoardNotFoundDialog::continueClick);
    connect(m_exit, &QPushButton::clicked, this, &BoardNotFoundDialog::exitClick);
    connect(&m_discovery.link(), &BoardLink::logLine, m_log, &QPlainTextEdit::appendPlainText);

    // Callers can replace this list before showing the dialog, as setPorts allows.
    setPorts(BoardDiscovery::availablePorts());
}

void BoardNotFoundDialog::setPorts(const QStringList& ports) {
    m_ports->clear();
    m_ports->addItems(ports);
}

void BoardNotFoundDialog::prepare() {
    // Lines of the search still on their way arrive first, so the cleared log stays clear.
    m_discovery.link().flushLog();
    m_log->clear();
    if (m_ports->count() > 0)
        m_ports->setCurrentIndex(0);
    m_outcome = Undecided;
    m_connectedPort.clear();
}

void BoardNotFoundDialog::connectClick() {
    const QString port = m_ports->currentText().trimmed();
    // A second click while an attempt runs is ignored, so only one callback is ever outstanding.
    if (port.isEmpty() || m_connecting)
        return;
    // A typed port stays in the list for the next try.
    if (m_ports->findText(port) < 0)
        m_ports->addItem(port);
    setConnecting(true);
    // The identification reports back later, possibly after the dialog is gone; the guarded
    // pointer turns that callback into a no-op.
    QPointer<BoardNotFoundDialog> self(this);
    m_discovery.identifyOn(port, [self, port](bool found) {
        if (!self)
            return;
        self->setConnecting(false);
        // On failure the dialog stays open with the attempt's steps in the log, and the buttons
        // are enabled again.
        if (!found)
            return;
        self->m_connectedPort = port;
        // The outcome is set and exec() is told to return before the signal goes out, so its
        // listeners see a decided dialog.
        self->finish(Connected);
        emit self->boardFound(port);
    });
}

void BoardNotFoundDialog::setConnecting(bool connecting) {
    // One attempt at a time; the dialog's ways out wait for its result.
    m_connecting = connecting;
    for (QPushButton* b : {m_connect, m_continue, m_exit})
        b->setEnabled(!connecting);
    // Override cursors stack, so each true must be matched by exactly one false; the m_connecting
    // check in connectClick keeps them paired.
    if (connecting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void BoardNotFoundDialog::continueClick() {
    finish(WithoutBoard);
    emit continueWithoutBoard();
}

void BoardNotFoundDialog::exitClick() {
    finish(Quit);
    emit exitRequested();
}

void BoardNotFoundDialog::closeEvent(QCloseEvent* event) {
    // The window manager's close (Alt+F4) is not one of the dialog's ways out.
    if (m_outcome == Undecided)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void BoardNotFoundDialog::finish(Outcome outcome) {
    m_outcome = outcome;
    // m_outcome is stored first, so outcome() matches exec()'s return and closeEvent stops
    // refusing.
    done(outcome);
}

} // namespace helvant
