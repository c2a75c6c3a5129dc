#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sonorell {

// A package named as a dependency of another.
struct PackageRef {
    QString name;
};

// One open-source package the program is built with, as the licence list shows it.
struct Package {
    QString name;
    QString description;
    QStringList authors;
    // Whether the licence text is Markdown.
    bool isMarkdown = false;
    // Whether the package belongs to the toolkit itself rather than to the program's own choice.
    bool isSdk = false;
    std::vector<PackageRef> dependencies;
    std::vector<PackageRef> devDependencies;
    QString homepage;
    QString repository;
    QString version;
    QString license;
};

// The packages in the generator's order; made at configure time.
const std::vector<Package>& ossLicenses();

} // namespace sonorell
