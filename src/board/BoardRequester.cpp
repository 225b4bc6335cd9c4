/*
 * Forwards each request unchanged to the board link, which answers later.
 */
#include "board/BoardRequester.h"

#include "board/BoardLink.h"

namespace helvant {

bool BoardLinkRequester::request(const QString& command, AnswerHandler done) {
    return m_link.request(command, std::move(done));
}

} // namespace helvant
