#include "MainForm.h"

#include "Drawer.h"
#include "HidDeviceController.h"
#include "WindowHistory.h"
#include "ui_MainForm.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

TMainForm *MainForm = nullptr;

// The window lives in a static library, whose resources the linker keeps
// only when something refers to them.
static void initResources()
{
    Q_INIT_RESOURCE(qorvane);
}

namespace {
constexpr int kTimer1IntervalMs = 25;
constexpr int kTimer3IntervalMs = 100;

QIcon programIcon()
{
    QIcon icon;
    const QDir images(QStringLiteral(":/icon"));
    for (const QString &file : images.entryList({QStringLiteral("*.png")}))
        icon.addFile(images.filePath(file));
    return icon;
}
} // namespace

TMainForm::TMainForm(std::unique_ptr<HidBackend> backend, PauseFunction pause, SteadyClockFunction clock,
                     QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TMainForm>())
    , m_pause(std::move(pause))
    , m_history(std::make_unique<WindowHistory>(HostEnvironment::system()))
    , m_clock(std::move(clock))
{
    MainForm = this;
    initResources();

    // The layout, with its components and their layout values.
    ui->setupUi(this);
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(13);
    setFont(windowFont);
    // uic drops a text of spaces only; the calibration label starts with two.
    ui->sLabel4->setText(QStringLiteral("  "));
    for (QLabel *label : {ui->sLabel1, ui->sLabel2, ui->sLabel3, ui->sLabel4})
        label->adjustSize();

    sAlphaImageList1 = ImageList::statusLights();
    ui->img_Target->setImageList(&sAlphaImageList1);
    ui->sImage2->setImageList(&sAlphaImageList1);
    describeControls();

    // What the HID layer has to say beyond a transfer's result goes to the
    // log below the window's edge, as the window keeps no other record.
    backend->setWarningSink(
        [this](const std::string &message) { ui->sMemo1->appendPlainText(QString::fromStdString(message)); });
    m_controller = std::make_unique<HidDeviceController>(std::move(backend));
    HidCtl = m_controller.get();
    HidCtl->setEnumerateHandler([this](HidDevice *device, int index) { return HidCtlEnumerate(device, index); });
    connect(HidCtl, &HidDeviceController::deviceChange, this, &TMainForm::HidCtlDeviceChange);
    connect(HidCtl, &HidDeviceController::deviceUnplug, this, &TMainForm::HidCtlDeviceUnplug);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimer1IntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->start();

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(kTimer3IntervalMs);
    // The joystick gets its 100 ms after connecting before it is spoken to;
    // Qt's default coarse timers may fire up to 5 % early.
    Timer3->setTimerType(Qt::PreciseTimer);
    connect(Timer3, &QTimer::timeout, this, &TMainForm::Timer3Timer);

    TurnTimer = new QTimer(this);
    TurnTimer->setObjectName(QStringLiteral("TurnTimer"));
    TurnTimer->setInterval(kDeadlineCheckMs);
    connect(TurnTimer, &QTimer::timeout, this, &TMainForm::giveUpOverdueTasks);

    connect(ui->sButton1, &QPushButton::clicked, this, &TMainForm::sButton1Click);
    connect(ui->sButton2, &QPushButton::clicked, this, &TMainForm::sButton2Click);
    connect(ui->btnStart, &QPushButton::clicked, this, &TMainForm::btnStartClick);
    connect(ui->sBitBtn3, &QPushButton::clicked, this, &TMainForm::sBitBtn3Click);

    setMatchConstants(Joystick);
    setWindowTitle(tr(kCaption));
    setWindowIcon(programIcon());
    buildGrid();
    applyWindowFrame();
    ui->cbLog->setChecked(false);
    buildDrawer();
    buildHistoryPage();
    restoreDrawer();
}

TMainForm::~TMainForm()
{
    // A wait for a turn goes before the device and the backend it waits on.
    m_turnRequest.reset();
    // The controller reports every device we still hold while we are whole.
    m_controller.reset();
    HidCtl = nullptr;
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::describeControls()
{
    // The log box lies below the visible part of the window: Tab must lead
    // out of it again instead of typing a tab character nobody sees.
    ui->sMemo1->setTabChangesFocus(true);
    //: What a screen reader calls the box of messages below the window's
    //: edge.
    ui->sMemo1->setAccessibleName(tr("Log", "the box of messages"));

    // The lights tell their state by colour only; a screen reader reads
    // their descriptions instead.
    const auto byLight = [](const QString &green, const QString &grey, const QString &red) {
        QStringList descriptions(3);
        descriptions[LightGreen] = green;
        descriptions[LightGrey] = grey;
        descriptions[LightRed] = red;
        return descriptions;
    };
    //: What a screen reader calls the light that shows whether a joystick
    //: is connected.
    ui->img_Target->setAccessibleName(tr("Connection"));
    const QString notConnected = tr("Joystick not connected");
    //: What a screen reader hears of the connection light when it is green.
    const QString connected = tr("Joystick connected");
    ui->img_Target->describeStates(byLight(connected, notConnected, notConnected), notConnected);
    //: What a screen reader calls the light that shows whether the
    //: joystick has been calibrated.
    ui->sImage2->setAccessibleName(tr("Calibration"));
    //: The calibration light before the joystick's settings have been read.
    const QString unknown = tr("Calibration unknown");
    ui->sImage2->describeStates(byLight(calibrationText(true), unknown, calibrationText(false)), unknown);
    // The status line keeps no accessible name of its own: its text is its
    // name, and QLabel announces a new text as a name change.
}

void TMainForm::applyWindowFrame()
{
    // A fixed single border: no resizing, no maximising.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(width(), kClientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect centred(QPoint(), size());
        centred.moveCenter(screen->availableGeometry().center());
        move(centred.topLeft());
    }
}

void TMainForm::setHistoryEnvironment(HostEnvironment host)
{
    m_history = std::make_unique<WindowHistory>(std::move(host));
    showHistoryOfJoystick();
}

void TMainForm::Timer1Timer()
{
    ui->img_Target->setImageIndex(Joystick.Device ? LightGreen : LightGrey);
}

void TMainForm::sBitBtn3Click()
{
    ui->sMemo1->clear();
}

void TMainForm::FormClose()
{
    SYS.Closing = true;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TMainForm::showStatus(const QString &text, const QString &detail)
{
    m_statusSaysWaiting = false;
    ui->sLabelFX3->setText(text);
    ui->sLabelFX3->setToolTip(detail);
}

void TMainForm::showProductName()
{
    showStatus(QString::fromStdString(Joystick.ProductName));
}

void TMainForm::reportKeptWrite(const OperationResult &sent, TransferKind transfer, const FileProblem &noHistory)
{
    reportResult(sent, transfer);
    if (!sent)
        return;
    if (noHistory)
        showStatus(noHistoryText(noHistory,
                                 [this](const QString &text) {
                                     // The line is centred and cuts what is wider.
                                     return ui->sLabelFX3->fontMetrics().horizontalAdvance(text)
                                            <= ui->sLabelFX3->width();
                                 }),
                   QString::fromStdString(noHistory.message));
}

void TMainForm::reportResult(const OperationResult &exchange, TransferKind transfer)
{
    switch (exchange.status) {
    case OperationResult::Status::Done:
        showProductName();
        break;
    case OperationResult::Status::NotConnected:
    case OperationResult::Status::Withheld: // the window's record never holds a frame back
        break;
    case OperationResult::Status::ReportTooShort:
        showStatus(reportTooShortText(static_cast<int>(exchange.reportLength)));
        break;
    case OperationResult::Status::Failed:
        showStatus(failureText(transfer, exchange.failure), failureDetail(exchange.failure));
        break;
    }
}
