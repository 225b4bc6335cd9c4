#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace helvant {

class AppContext;
class Prompt;

// "Добавить группу товаров" (TForm20): a new goods group by name; an existing name is refused.
class AddGroupDialog : public QDialog {
    Q_OBJECT
public:
    AddGroupDialog(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);

    // Modal, with an empty field.
    void run();
    void prepare();

    QLineEdit* nameField() const { return m_name; }
    QPushButton* addButton() const { return m_add; }
    void add();

signals:
    // A group was stored: the lists that offer groups take it at their end.
    void groupAdded(const QString& name);

private:
    void nameChanged();

    AppContext& m_ctx;
    Prompt& m_prompt;
    QLineEdit* m_name;
    QPushButton* m_add;
};

} // namespace helvant
