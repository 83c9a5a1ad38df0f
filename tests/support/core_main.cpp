#include <QCoreApplication>

#include <gtest/gtest.h>

#include "support/TestDatabase.h"

int main(int argc, char** argv)
{
    const QString command = clgl::test::takeTestArguments(argc, argv);
    QCoreApplication app(argc, argv);
    if (const int rc = clgl::test::templateCommand(command); rc >= 0)
        return rc;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
