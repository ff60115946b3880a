// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window shows, as texts that tests can compare.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"
#include "ui/tform1.h"

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <map>
#include <string>

using Texts = std::map<std::string, QString>;

// The twenty result labels by name.
inline Texts resultTexts(const TForm1& form) {
    Texts texts;
    for (const kelvane::ResultLabel id : kelvane::allResultLabels) {
        texts[std::string(kelvane::resultLabelName(id))] = form.resultLabel(id)->text();
    }
    return texts;
}

// The fifteen input fields in file order.
inline QStringList fieldTexts(const TForm1& form) {
    QStringList texts;
    for (const kelvane::Parameter id : kelvane::allParameters) {
        texts << form.field(id)->text();
    }
    return texts;
}
