// The grid of 24 editors: eight axis slots of three parameters each.
#include "MainForm.h"

#include "DecimalSpinEdit.h"
#include "ParamBlock.h"
#include "ui_MainForm.h"

#include <QFont>

namespace {
struct SlotColumn {
    const char *caption; // empty: the slot has no label
    bool shown;
};

// Slot 3 is carried in the parameter block but has no axis behind it; its
// editors exist, hidden, and Throttle takes its place on screen.
constexpr std::array<SlotColumn, kAxisSlots> kSlots{{
    {" Axis X", true},
    {" Axis Y", true},
    {" Twist", true},
    {"", false},
    {" Throttle", true},
    {" Rudder", true},
    {" Left Brake", true},
    {" Right Brake", true},
}};
constexpr int kHiddenSlot = 3;
constexpr int kMovedSlot = 4;

struct ParamRow {
    float minimum;
    float maximum;
};
constexpr std::array<ParamRow, kParamRows> kRows{{{0, 25}, {0, 25}, {8, 12}}};
constexpr int kResolutionRow = 2;

constexpr int kEditWidth = 70;
constexpr int kFirstColumnLeft = 75;
constexpr int kColumnPitch = kEditWidth + 3;
constexpr int kRowPitch = 30;
constexpr int kGridAboveFirstCaption = 11; // row 0 starts this far above "DZ Low"
constexpr int kCaptionIndent = 3;
constexpr int kCaptionPointSize = 8;
} // namespace

void TMainForm::buildGrid()
{
    const int rowZeroTop = ui->sLabel1->y() - kGridAboveFirstCaption;
    const std::array<const QLabel *, kParamRows> rowLabels{ui->sLabel1, ui->sLabel2, ui->sLabel3};
    QWidget *previous = ui->sButton2;
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        for (int row = 0; row < kParamRows; ++row) {
            auto *edit = new DecimalSpinEdit(ui->clientArea);
            ParamEdits[paramEditIndex(slot, row)] = edit;
            CreateDSpinEditBox(edit, ui->clientArea, kEditWidth,
                               static_cast<std::int16_t>(kFirstColumnLeft + kColumnPitch * slot),
                               static_cast<std::int16_t>(rowZeroTop + kRowPitch * row),
                               QString::fromLatin1(kSlots[slot].caption), kRows[row].minimum, kRows[row].maximum);
            if (row == kResolutionRow) {
                edit->setIncrement(1);
                edit->setDecimalPlaces(0); // re-limits the 0 it holds to 8
            }
            edit->setAlignment(Qt::AlignCenter);
            // The captions and row labels are separate labels that nothing
            // ties to an editor, so a screen reader would otherwise know an
            // editor by its number alone.
            if (kSlots[slot].shown) {
                edit->setAccessibleName(QStringLiteral("%1, %2").arg(QLatin1String(kSlots[slot].caption).trimmed(),
                                                                     rowLabels[row]->text()));
            }
            if (slot == kHiddenSlot)
                edit->setVisible(false);
            if (slot == kMovedSlot)
                edit->move(edit->x() - kColumnPitch, edit->y());
            setTabOrder(previous, edit);
            previous = edit;
        }
    }
}

void TMainForm::CreateDSpinEditBox(DecimalSpinEdit *edit, QWidget *parent, std::uint8_t width, std::int16_t left,
                                   std::int16_t top, const QString &caption, float minimum, float maximum)
{
    edit->setParent(parent);
    if (!caption.isEmpty()) {
        QFont captionFont(font().family());
        captionFont.setPointSize(kCaptionPointSize);
        edit->setBoundLabelIndent(kCaptionIndent);
        edit->setBoundLabelFont(captionFont);
        edit->setBoundLabelCaption(caption);
    }
    edit->setDecimalPlaces(1);
    edit->setIncrement(0.1);
    QFont editFont(QStringLiteral("Arial Black"));
    editFont.setPointSize(11);
    editFont.setBold(true);
    edit->setFont(editFont);
    edit->setMinValue(minimum);
    edit->setMaxValue(maximum);
    edit->setGeometry(left, top, width, edit->sizeHint().height());
    edit->show();
}
