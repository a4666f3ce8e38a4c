/*
 * Gives a test the main form's labels, status images, buttons and parameter editors. Texts, lights
 * and buttons are looked up by objectName at each call, so they show the present state; the
 * editors come from the form's own array.
 */
#pragma once

#include "DecimalSpinEdit.h"
#include "MainForm.h"
#include "StatusImage.h"

#include <QLabel>
#include <QPushButton>

// What a user sees of the window, found by objectName as a user would.
struct WindowReadout {
    static constexpr int kLightGreen = LightGreen;
    static constexpr int kLightGrey = LightGrey;
    static constexpr int kLightRed = LightRed;

    const TMainForm *window;

    template <typename T>
    T *find(const char *name) const
    {
        // Name and type must both match a child: findChild gives null otherwise, and the readers
        // below use the result at once.
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QString status() const { return find<QLabel>("sLabelFX3")->text(); }
    QString statusDetail() const { return find<QLabel>("sLabelFX3")->toolTip(); }
    int connectionLight() const { return find<StatusImage>("img_Target")->imageIndex(); }
    int calibrationLight() const { return find<StatusImage>("sImage2")->imageIndex(); }
    QString calibrationText() const { return find<QLabel>("sLabel4")->text(); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    DecimalSpinEdit *editor(int slot, int row) const
    {
        return window->ParamEdits[TMainForm::paramEditIndex(slot, row)];
    }
};
