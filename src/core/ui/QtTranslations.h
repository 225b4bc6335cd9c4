#pragma once

class QCoreApplication;

namespace helvant {

// Makes Qt's own dialogs and buttons speak Russian ("Да", "Нет", "Сохранить", "Имя файла"):
// installs Qt's Russian translations into app. Returns false when they are not installed on this
// computer; the program then goes on with Qt's English texts.
bool installQtTranslations(QCoreApplication& app);

} // namespace helvant
