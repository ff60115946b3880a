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
    for (std::string_view name : kelvane::resultLabelNames)
        texts[std::string(name)] = form.resultLabel(name)->text();
    return texts;
}

// The fifteen input fields in file order.
inline QStringList fieldTexts(const TForm1& form) {
    QStringList texts;
    for (std::size_t i = 0; i < kelvane::parameterCount; ++i)
        texts << form.field(i)->text();
    return texts;
}
