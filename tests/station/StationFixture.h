// What the station tests share: a scratch data home (results history, runs folder) with the plug-in
// registered and the example template installed in the test's registry store, the register filled
// directly through the history, and the pictures of the README.
#pragma once

#include "ScopedEnvironment.h"

#include "workbench/history/ResultsDatabase.h"
#include "workbench/station/StationWindow.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class StationFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // The history of the scratch data home, opened anew.
    std::unique_ptr<workbench::history::ResultsDatabase> database() const;
    // A copy of examples/procedures/NAME in the scratch folder.
    QString procedure(const QString& name) const;
    // A station window shown and exposed.
    std::unique_ptr<workbench::station::StationWindow> openStation(workbench::station::StationOptions options = {}) const;

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // A complete run of `device` started at `started`, stored with one leakage reading of `value`
    // uA (high limit 500 uA) a run; its id.
    static QString storeRun(workbench::history::ResultsDatabase& database, const QString& device, const QDateTime& started,
                            double value, const QString& resultsFile = {});

    QTemporaryDir m_folder;
    ScopedEnvironment m_environment;
};

// `T` named `name` below `root`; fails the test when there is none.
template <class T>
T* child(QWidget* root, const char* name)
{
    T* found = root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Saves a picture of `window` as NAME-x1.png at 100 % (NAME-x2.png at QT_SCALE_FACTOR 2) in
// $VELMO_TEST_PICTURES, else the folder "pictures" of the working folder.
void savePicture(QWidget* window, const QString& name);

// Every visible label and button of `window` shows its whole text (no text clipped).
void expectWholeTexts(QWidget* window);
