// Addresses the generated pages name. The product site appears in canonical and link-preview data; the
// program itself only opens it in the user's browser.
export { PRODUCT_SITE } from '../../page/lib/open/settings.ts';
export const SHARE_ALT = 'A helical time axis of commits surrounded by orbiting file trails';
