// The IBS template set as the structured-text file and the load file print it: one stamp for
// every element and the device named by the caller.

#include "svc/ibs_templates.h"

#include <initializer_list>

namespace svc {

// Every variant prefixes names with IBS_ and names the device type T_ followed by the device word,
// so the default word d0_s0 gives T_d0_s0. The stamp ignores the element it is asked about and
// gives every element the same version and date.
TemplateVariant ibsTemplateVariant(const IbsTemplateNames& names) {
    TemplateVariant variant;
    variant.prefix = "IBS_";
    variant.deviceType = "T_" + names.deviceWord;
    variant.pinName = names.pinName;
    variant.stamp = [](std::string_view) {
        return TemplateStamp{ibsTemplateVersion, ibsTemplateDateTime};
    };
    return variant;
}

// These single types are built from default names (IbsTemplateNames{}), so they take the default
// device word and pin.
IbsDataType ibsManageType() {
    return templateManageType(ibsTemplateVariant({}));
}
IbsDataType ibsConfigNodeType() {
    return templateConfigNodeType(ibsTemplateVariant({}));
}
IbsDataType ibsMapEntryType() {
    return templateMapEntryType(ibsTemplateVariant({}));
}
IbsDataType ibsChannelType() {
    return templateChannelType(ibsTemplateVariant({}));
}
IbsDataType ibsModuleType() {
    return templateModuleType(ibsTemplateVariant({}));
}

void printIbsDataType(std::ostream& out, const IbsDataType& type) {
    printTemplateDataType(streamLineSink(out), type);
}

// The variant and the line sink are made once and shared by all ten elements, which are printed in
// the fixed structured-text order.
void printIbsTemplateSet(std::ostream& out, const IbsTemplateNames& names) {
    const TemplateVariant variant = ibsTemplateVariant(names);
    const TemplateLineSink sink = streamLineSink(out);
    for (SharedTemplate element :
         {SharedTemplate::layoutCrc, SharedTemplate::manage, SharedTemplate::configNode,
          SharedTemplate::mapEntry, SharedTemplate::channel, SharedTemplate::module,
          SharedTemplate::device, SharedTemplate::deviceInput, SharedTemplate::deviceOutput,
          SharedTemplate::layoutXfer}) {
        printSharedTemplate(sink, element, variant);
    }
}

}  // namespace svc
