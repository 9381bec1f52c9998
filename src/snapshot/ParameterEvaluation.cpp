// SPDX-License-Identifier: MIT
#include "snapshot/ParameterEvaluation.h"

#include <vector>

#include "comm/CommandFormat.h"
#include "comm/DeviceLink.h"
#include "shell/AppContext.h"
#include "shell/UserInterface.h"
#include "snapshot/CParameterList.h"
#include "snapshot/CParameterResults.h"

namespace corvix {

// With a one-source definition named NAME, no named arguments and a result on C1, this gives "PACU
// 1,NAME,C1;PAVA? CUST1". Argument i of the definition takes m_args[i], and an argument with an
// empty name is left out.
std::string ParameterEvaluation::command(const CParameterList& definition,
                                         const CParameterResults& result) {
    std::string command = formatCommand("PACU 1,%s", definition.m_shortName.c_str());
    if (definition.m_sources >= 1) {
        command += "," + result.m_source1;
    }
    // The instrument's own command names both sources of a two-source parameter.
    if (definition.m_sources >= 2) {
        command += "," + result.m_source2;
    }
    for (size_t i = 0; i < definition.m_arguments.size(); ++i) {
        if (!definition.m_arguments[i].name.empty()) {
            command += "," + result.m_args[i];
        }
    }
    return command + ";PAVA? CUST1";
}

// Splits at every comma and keeps empty fields: "X,1.5,OK" gives value "1.5" and state "OK", while
// a reply without a comma changes neither.
void ParameterEvaluation::applyReply(std::string reply, std::string& value, std::string& state) {
    if (!reply.empty() && reply.back() == '\n') {
        reply.pop_back();
    }
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t comma = reply.find(','); comma != std::string::npos;
         comma = reply.find(',', start)) {
        fields.push_back(reply.substr(start, comma - start));
        start = comma + 1;
    }
    fields.push_back(reply.substr(start));
    if (fields.size() > 1) {
        value = fields[1];
    }
    if (fields.size() > 2) {
        state = fields[2];
    }
}

bool ParameterEvaluation::evaluate(DeviceLink& link, const std::string& command, std::string& value,
                                   std::string& state) {
    // A failed write or read shows a warning naming the step and returns false, which makes
    // rebuild stop asking the instrument.
    if (!link.WriteString(command)) {
        ui().showMessage(link.failureText("write"), MessageIcon::Warning);
        return false;
    }
    // One byte more than is read stays zero, so the buffer still ends as a C string when the reply
    // fills all 160 bytes.
    std::vector<char> buffer(kReplyCapacity + 1, '\0');
    if (!link.ReadString(buffer.data(), kReplyCapacity)) {
        ui().showMessage(link.failureText("read"), MessageIcon::Warning);
        return false;
    }
    applyReply(buffer.data(), value, state);
    return true;
}

}  // namespace corvix
