#pragma once

// F1: opens the page of the online documentation for a help keyword in the
// default browser. The work runs on its own background thread, counted by
// the background-task counter; errors are swallowed.

#include <QUrl>
#include <functional>
#include <string>

namespace vardum::util {

// Base of the documentation site; VARDUM_DOC_URL overrides the built-in one.
QString DocumentationBaseUrl();

// Address for a keyword: the start page for an empty keyword, a path under
// the site for a keyword beginning with "/", else the keyword's page.
QUrl DocumentationUrl(const std::string& keyword);

// Opens the page without waiting. The browser is started from the main
// thread (queued), the rest runs on the background thread.
void OpenDocumentation(const std::string& keyword);

// Replaces the browser call (tests); an empty function restores it.
void SetUrlOpenerForTesting(std::function<void(const QUrl&)> opener);

}  // namespace vardum::util
