/*
 * One filter string in which descriptions and their masks alternate between bars; semicolons join
 * masks.
 */
#include "Generalruntimefilters.h"

namespace Generalruntimefilters {

const Rtl::TResourceString _QXAllFilesTextFilesWebFilesFilter{
    "_QXAllFilesTextFilesWebFilesFilter",
    u"All files (*.*)|*.*|Text files (*.txt)|*.txt|Web files (*.htm;*.html)|*.htm;*.html"};

}  // namespace Generalruntimefilters
