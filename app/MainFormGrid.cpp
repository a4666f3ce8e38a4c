// The grid of 24 editors: eight axis slots of three parameters each.
#include "MainForm.h"

#include "DecimalSpinEdit.h"
#include "ParamValues.h"
#include "Translation.h"
#include "ui_MainForm.h"

#include <QFont>

#include <array>
#include <string_view>

namespace {
// The slot without an axis (the one with no title) is carried in the
// parameter block; its editors exist, hidden, and Throttle takes its place
// on screen.
constexpr int kMovedSlot = 4;
static_assert(kAxisTitles[kMovedSlot - 1].empty());

constexpr int kEditWidth = 70;
constexpr int kFirstColumnLeft = 75;
constexpr int kColumnPitch = kEditWidth + 3;
constexpr int kRowPitch = 30;
constexpr int kGridAboveFirstCaption = 11; // row 0 starts this far above "DZ Low"
constexpr int kCaptionIndent = 3;
constexpr int kCaptionPointSize = 8;

// What a screen reader says for an editor's column and row. The captions
// are short to fit the layout ("Axis X", "DZ Low"); read aloud, an
// abbreviation is only noise, so a listener hears the words whole.
constexpr std::array<const char *, kAxisSlots> kSpokenAxes{
    //: How a screen reader names the editors of the column "Axis X".
    QT_TRANSLATE_NOOP("TMainForm", "X axis"),
    //: How a screen reader names the editors of the column "Axis Y".
    QT_TRANSLATE_NOOP("TMainForm", "Y axis"),
    //: How a screen reader names the editors of the column "Twist": the stick turned about itself.
    QT_TRANSLATE_NOOP("TMainForm", "Twist"),
    // The slot without an axis.
    "",
    //: How a screen reader names the editors of the column "Throttle".
    QT_TRANSLATE_NOOP("TMainForm", "Throttle"),
    //: How a screen reader names the editors of the column "Rudder".
    QT_TRANSLATE_NOOP("TMainForm", "Rudder"),
    //: How a screen reader names the editors of the column "Left Brake", spelled out in full.
    QT_TRANSLATE_NOOP("TMainForm", "Left brake"),
    //: How a screen reader names the editors of the column "Right Brake", spelled out in full.
    QT_TRANSLATE_NOOP("TMainForm", "Right brake")};
constexpr std::array<const char *, kParamRows> kSpokenRows{
    //: How a screen reader names the editors of the row "DZ Low", spelled out in full.
    QT_TRANSLATE_NOOP("TMainForm", "low dead zone"),
    //: How a screen reader names the editors of the row "DZ High", spelled out in full.
    QT_TRANSLATE_NOOP("TMainForm", "high dead zone"),
    //: How a screen reader names the editors of the row "Resolution".
    QT_TRANSLATE_NOOP("TMainForm", "resolution")};
static_assert(std::string_view(kSpokenAxes[kMovedSlot - 1]).empty());
} // namespace

void TMainForm::buildGrid()
{
    const int rowZeroTop = ui->sLabel1->y() - kGridAboveFirstCaption;
    QWidget *previous = ui->sButton2;
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        // The titles are the core's, translated with its sentences.
        const std::string_view englishTitle = kAxisTitles[static_cast<std::size_t>(slot)];
        const bool hasAxis = !englishTitle.empty();
        const QString title = hasAxis ? QString::fromStdString(translated(englishTitle.data())) : QString();
        for (int row = 0; row < kParamRows; ++row) {
            const ParamRange range = paramRange(row);
            auto *edit = new DecimalSpinEdit(ui->clientArea);
            ParamEdits[paramEditIndex(slot, row)] = edit;
            CreateDSpinEditBox(edit, ui->clientArea, kEditWidth,
                               static_cast<std::int16_t>(kFirstColumnLeft + kColumnPitch * slot),
                               static_cast<std::int16_t>(rowZeroTop + kRowPitch * row),
                               // The layout sets each caption off by a space.
                               hasAxis ? QLatin1Char(' ') + title : QString(), static_cast<float>(range.minimum),
                               static_cast<float>(range.maximum));
            if (range.wholeNumbers) {
                edit->setIncrement(1);
                edit->setDecimalPlaces(0); // re-limits the 0 it holds to 8
            }
            edit->setAlignment(Qt::AlignCenter);
            // The captions and row labels are separate labels that nothing
            // ties to an editor, so a screen reader would otherwise know an
            // editor by its number alone.
            if (hasAxis) {
                //: How a screen reader names an editor: by its column (%1:
                //: X axis, Twist, ...) and its row (%2: low dead zone, high
                //: dead zone, resolution).
                edit->setAccessibleName(tr("%1, %2").arg(tr(kSpokenAxes[static_cast<std::size_t>(slot)]),
                                                         tr(kSpokenRows[static_cast<std::size_t>(row)])));
            } else {
                edit->setVisible(false);
            }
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
