#pragma once

#include <QString>

#include <optional>

// The update settings of the application's information list: where the
// update feed is and the public key that update archives are signed with.
struct UpdateConfiguration {
    static inline const QString feedAddressKey = QStringLiteral("SUFeedURL");
    static inline const QString publicSigningKeyKey = QStringLiteral("SUPublicEDKey");
    // What the information list carries until a release fills in real values.
    static inline const QString placeholderFeedAddress = QStringLiteral("https://example.com/sqlvexel/appcast.xml");
    static inline const QString placeholderPublicSigningKey = QStringLiteral("REPLACE_WITH_UPDATE_SIGNING_PUBLIC_KEY");

    std::optional<QString> feedAddress;
    std::optional<QString> publicSigningKey;
    bool isValid = false;
};
