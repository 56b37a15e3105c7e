// The column element reader on any text: an element that splits renders back
// byte for byte from its name on and splits again the same way; edits and
// requoting never fail; finding a column in any text never fails.

#include "FuzzInput.h"

#include "service/ColumnDefinitionText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size, false);
    ColumnDefinitionText::find(text, u"c");
    const std::optional<ColumnDefinitionText> element = ColumnDefinitionText::parse(text);
    if (!element)
        return 0;
    // What comes before the name (blanks, comments) is not part of it.
    FUZZ_CHECK(text.endsWith(element->render()));
    const std::optional<ColumnDefinitionText> again = ColumnDefinitionText::parse(element->render());
    FUZZ_CHECK(again && again->render() == element->render() && again->type() == element->type());
    element->defaultLiteral();
    for (const bool noBackslashEscapes : {false, true}) {
        ColumnDefinitionText edited = *element;
        edited.requote(SQLQuoting(noBackslashEscapes));
        edited.setType(QStringLiteral("varchar(20)"));
        edited.setNullable(false);
        edited.setDefault(QStringLiteral("DEFAULT 'x'"));
        edited.setAutoIncrement(true);
        edited.renameInChecks(element->name(), QStringLiteral("n"));
        edited.setDefault(std::nullopt);
        edited.setAutoIncrement(false);
        edited.render();
    }
    return 0;
}
