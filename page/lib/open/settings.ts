// Addresses the page links to. The public code host holds the repositories that corpus documents name.
export const CODE_HOST = 'https://github.com';
// The product's own site: where a new version can be downloaded by hand.
export const PRODUCT_SITE = 'https://driftwork.lowmarsh.com';
