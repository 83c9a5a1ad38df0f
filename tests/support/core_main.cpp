#include <QGuiApplication>

#include <gtest/gtest.h>

#include "support/TestDatabase.h"

int main(int argc, char** argv)
{
    const QString command = clgl::test::takeTestArguments(argc, argv);
    // the printed forms are rendered to PDF: fonts need a GUI application, on the offscreen platform
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const int rc = clgl::test::templateCommand(command); rc >= 0)
        return rc;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
