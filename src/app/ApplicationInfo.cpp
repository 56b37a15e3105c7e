/*
 * Builds a fixed map on each call, its update entries set to the same placeholder constants that
 * AppUpdater tests for.
 */
#include "app/ApplicationInfo.h"

#include "app/UpdateConfiguration.h"

QVariantMap ApplicationInfo::mainBundle()
{
    return QVariantMap{
        {QStringLiteral("CFBundleName"), QStringLiteral("SQL Vexel")},
        {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("0.1.0")},
        {UpdateConfiguration::feedAddressKey, UpdateConfiguration::placeholderFeedAddress},
        {UpdateConfiguration::publicSigningKeyKey, UpdateConfiguration::placeholderPublicSigningKey},
    };
}
