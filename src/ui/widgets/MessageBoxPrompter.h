#pragma once

#include "session/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace clgl {

// The desktop form of the prompter: message boxes whose title is the application title unless given.
class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr, QString appTitle = {});
    void setParentWidget(QWidget* parent) { m_parent = parent; }
    void setAppTitle(const QString& t) { m_title = t; }

    void info(const QString& text, const QString& title = {}) override;
    void warn(const QString& text, const QString& title = {}) override;
    void error(const QString& text, const QString& title = {}) override;
    // Always "是" and "否", whatever the caller's wish for "确定"/"取消".
    bool ask(const QString& text, const QString& title = {}, bool = false) override;

private:
    QString titleOr(const QString& t) const;
    QPointer<QWidget> m_parent;
    QString m_title;
};

} // namespace clgl
