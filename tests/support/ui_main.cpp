/*
 * Sets up the window tests: the offscreen platform unless one is already chosen, then a
 * QApplication with Qt's translations installed, then either a template command or GoogleTest. The
 * platform variable must be set before the application object is created, since that is when the
 * platform is chosen.
 */
#include "ui/widgets/QtTranslation.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "support/TestDatabase.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString command = clgl::test::takeTestArguments(argc, argv);
    QApplication app(argc, argv);
    clgl::installQtTranslation();
    if (const int rc = clgl::test::templateCommand(command); rc >= 0)
        return rc;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
