#pragma once
// A window's control found as a user finds it: by its object name (every control is named after
// its field). The test fails, and its body stops, when the window holds no such control of that
// type or more than one.
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

#include <stdexcept>

namespace testsupport {

template <class W> W* campo(const QObject& janela, const char* nome) {
    const QList<W*> achados = janela.findChildren<W*>(QLatin1String(nome));
    if (achados.size() == 1)
        return achados.first();
    const std::string erro = "'" + janela.objectName().toStdString() + "' has " +
                             std::to_string(achados.size()) + " controls named '" + nome +
                             "' of the type asked for";
    ADD_FAILURE() << erro;
    throw std::logic_error(erro);
}

} // namespace testsupport
