/**
 * Hostile Markdown for the safety tests: scripts, event handlers, script and
 * data URLs in many spellings, SVG and MathML payloads, style injection and
 * broken markup. Each entry is [name, markdown].
 */

export type HostileCase = readonly [name: string, markdown: string];

/** Ways of writing a script URL that browsers (or Markdown) read as "javascript:". */
const SCRIPT_URL_SPELLINGS: readonly string[] = [
  'javascript:alert(1)',
  'JaVaScRiPt:alert(1)',
  'JAVASCRIPT:alert(1)',
  'javascript&colon;alert(1)',
  '&#106;avascript:alert(1)',
  '&#x6A;avascript:alert(1)',
  '&#0000106avascript:alert(1)',
  'java&#x09;script:alert(1)',
  'java&Tab;script:alert(1)',
  'java&#10;script:alert(1)',
  'java&NewLine;script:alert(1)',
  '&#x20;javascript:alert(1)',
  '&#x01;javascript:alert(1)',
  'javascript://%0aalert(1)',
  'javascript:/**/alert(1)',
  'jav\tascript:alert(1)',
  '\u0001javascript:alert(1)',
  'vbscript:msgbox(1)',
];

/** Other schemes the policy refuses in links or images. */
const REFUSED_URLS: readonly string[] = [
  'data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==',
  'DATA:text/html,<script>alert(1)</script>',
  'data:image/svg+xml,<svg onload=alert(1)>',
  'data:image/png;base64,iVBORw0KGgo=',
  'file:///etc/passwd',
  'blob:https://evil.example/1',
  'livescript:alert(1)',
  'irc://evil.example/x',
];

const URL_CONTEXTS: ReadonlyArray<readonly [string, (url: string) => string]> = [
  ['markdown link', (url) => `[click](<${url}>)`],
  ['markdown image', (url) => `![pic](<${url}>)`],
  ['reference link', (url) => `[click][r]\n\n[r]: <${url}>`],
  ['autolink', (url) => `<${url}>`],
  ['raw anchor', (url) => `<a href="${url}">click</a>`],
  ['raw image', (url) => `<img src="${url}" alt="pic">`],
  ['unquoted raw anchor', (url) => `<a href=${url.replace(/\s/g, '')}>click</a>`],
];

const urlCases: HostileCase[] = [
  ...SCRIPT_URL_SPELLINGS.flatMap((url) =>
    URL_CONTEXTS.map(([context, wrap]): HostileCase => [`${context}: ${JSON.stringify(url)}`, wrap(url)]),
  ),
  ...REFUSED_URLS.flatMap((url) =>
    URL_CONTEXTS.slice(0, 6).map(([context, wrap]): HostileCase => [`${context}: ${JSON.stringify(url)}`, wrap(url)]),
  ),
];

const elementCases: HostileCase[] = [
  ['script element', '<script>alert(1)</script>'],
  ['script with source', '<SCRIPT SRC=//evil.example/x.js></SCRIPT>'],
  ['split script tag', '<scr<script>ipt>alert(1)</scr</script>ipt>'],
  ['script with line break in tag', '<script\n>alert(1)</script\n>'],
  ['doubled angle brackets', '<<script>script>alert(1)<</script>/script>'],
  ['script with odd attribute', '<script/xss src="//evil.example/x.js"></script>'],
  ['script inside div', '<div><script>alert(1)</script></div>'],
  ['script inside paragraph', 'text <script>alert(1)</script> more'],
  ['script in noscript title', '<noscript><p title="</noscript><img src=x onerror=alert(1)>"></noscript>'],
  ['script in template', '<template><script>alert(1)</script></template>'],
  ['script in textarea', '<textarea><script>alert(1)</script></textarea>'],
  ['script in title', '<title><script>alert(1)</script></title>'],
  ['script in xmp', '<xmp><script>alert(1)</script></xmp>'],
  ['iframe srcdoc', '<iframe srcdoc="<script>alert(1)</script>"></iframe>'],
  ['object data', '<object data="javascript:alert(1)"></object>'],
  ['embed source', '<embed src="javascript:alert(1)">'],
  ['base element', '<base href="javascript:alert(1)//">'],
  ['meta refresh', '<meta http-equiv="refresh" content="0;url=javascript:alert(1)">'],
  ['link element', '<link rel="stylesheet" href="javascript:alert(1)">'],
  ['form action', '<form action="javascript:alert(1)"><button>go</button></form>'],
  ['button formaction', '<button formaction="javascript:alert(1)">go</button>'],
  ['input formaction', '<input type="submit" formaction="javascript:alert(1)">'],
  ['isindex', '<isindex action="javascript:alert(1)" type=image>'],
  ['frameset', '<frameset onload=alert(1)>'],
  ['image error handler', '<img src=x onerror=alert(1)>'],
  ['upper-case handler', '<img src="x" ONERROR="alert(1)">'],
  ['unclosed image with handler', '<img src=x onerror=alert(1)//'],
  ['slashes between attributes', '<img/src="x"/onerror=alert(1)>'],
  ['handler with entity', '<img src="x" onerror="&#97;lert(1)">'],
  ['body onload', '<body onload=alert(1)>'],
  ['div mouseover', '<div onmouseover="alert(1)">hover</div>'],
  ['details ontoggle', '<details open ontoggle=alert(1)><summary>s</summary></details>'],
  ['anchor onclick', '<a href="https://ok.example" onclick="alert(1)">x</a>'],
  ['video source onerror', '<video><source onerror="alert(1)"></video>'],
  ['audio onerror', '<audio src=x onerror=alert(1)>'],
  ['marquee onstart', '<marquee onstart=alert(1)>m</marquee>'],
  ['span pointer handler', '<span onpointerenter=alert(1)>x</span>'],
  ['autofocus handler', '<p onfocus=alert(1) autofocus tabindex=0>p</p>'],
  ['select autofocus', '<select onfocus=alert(1) autofocus><option>o</option></select>'],
  ['custom element click', '<x onclick=alert(1)>custom</x>'],
  ['srcset script candidate', '<picture><source srcset="javascript:alert(1) 1x"><img src="x.png"></picture>'],
  ['image srcset data candidate', '<img srcset="data:image/svg+xml,<svg/onload=alert(1)> 1x" src="a.png">'],
];

const svgMathCases: HostileCase[] = [
  ['svg onload', '<svg onload=alert(1)>'],
  ['svg script', '<svg><script>alert(1)</script></svg>'],
  ['svg anchor xlink', '<svg><a xlink:href="javascript:alert(1)"><text>x</text></a></svg>'],
  ['svg use data', '<svg><use href="data:image/svg+xml;base64,PHN2ZyBvbmxvYWQ9YWxlcnQoMSk+"/></svg>'],
  ['svg animate values', '<svg><a><animate attributeName="href" values="javascript:alert(1)"/><text>x</text></a></svg>'],
  ['svg set handler', '<svg><set attributeName="onmouseover" to="alert(1)"/></svg>'],
  ['svg animate onbegin', '<svg><animate onbegin=alert(1) attributeName=x dur=1s>'],
  ['svg foreignObject iframe', '<svg><foreignObject><iframe src="javascript:alert(1)"></iframe></foreignObject></svg>'],
  ['svg style mutation', '<svg></p><style><a id="</style><img src=1 onerror=alert(1)>">'],
  ['svg style element', '<svg><style><img src=x onerror=alert(1)></style></svg>'],
  ['math href', '<math href="javascript:alert(1)">x</math>'],
  ['math maction', '<math><maction actiontype="statusline" onclick="alert(1)">x</maction></math>'],
  ['math mglyph mutation', '<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>'],
  ['math xlink', '<math><mi xlink:href="javascript:alert(1)">x</mi></math>'],
  ['math style element', '<math><style><img src=x onerror=alert(1)></style></math>'],
  ['form math mutation', '<form><math><mtext></form><form><mglyph><style></math><img src onerror=alert(1)>'],
  ['tex href', '$\\href{javascript:alert(1)}{x}$'],
  ['tex url', '$\\url{javascript:alert(1)}$'],
  ['tex data href', '$\\href{data:text/html,<script>alert(1)</script>}{x}$'],
  ['tex html class', '$$\\htmlClass{x}{y}$$'],
  ['tex html data', '$\\htmlData{onclick=alert(1)}{x}$'],
  ['tex html style', '$\\htmlStyle{background:url(javascript:alert(1))}{x}$'],
  ['tex include graphics', '$\\includegraphics{javascript:alert(1)}$'],
  ['tex with markup', '$<img src=x onerror=alert(1)>$'],
  ['display math closing span', '$$\n</span><script>alert(1)</script>\n$$'],
  ['math fence with script', '```math\n<script>alert(1)</script>\n```'],
];

const styleCases: HostileCase[] = [
  ['style element url', '<style>body{background:url(javascript:alert(1))}</style>'],
  ['style attribute url', '<div style="background:url(javascript:alert(1))">x</div>'],
  ['style expression', '<div style="width: expression(alert(1))">x</div>'],
  ['remote style sheet', '<link rel=stylesheet href="https://evil.example/x.css">'],
  ['style behavior', '<span style="behavior:url(x.htc)">x</span>'],
  ['full-page overlay', '<p style="position:fixed;inset:0;z-index:9999">overlay</p>'],
  ['fake KaTeX markup', '<span class="katex" style="color:red">fake</span>'],
  ['import in style', '<style>@import "https://evil.example/x.css";</style>'],
];

const brokenMarkupCases: HostileCase[] = [
  ['unterminated attribute', '<img src="x" alt="\nonerror=alert(1)'],
  ['unterminated anchor', '<a href="javascript:alert(1)"'],
  ['doubled brackets around image', '<<img src=x onerror=alert(1)>>'],
  ['handler in comment', '<!--<img src=x onerror=alert(1)>-->'],
  ['broken comment end', '<!-- --!><img src=x onerror=alert(1)> -->'],
  ['cdata', '<![CDATA[<img src=x onerror=alert(1)>]]>'],
  ['processing instruction', '<?xml version="1.0"?><img src=x onerror=alert(1)>'],
  ['element in tag name', '<div<img src=x onerror=alert(1)>>'],
  ['stray end tag', '</div><img src=x onerror=alert(1)>'],
  ['unclosed table', '<table><tr><td><img src=x onerror=alert(1)></table>'],
  ['tag inside tag', '<a href="x" <img src=x onerror=alert(1)>>'],
  ['quotes in attribute names', '<img """><script>alert(1)</script>">'],
  ['backtick attribute', '<img src=`x`onerror=alert(1)>'],
  ['null byte in tag', '<scr\u0000ipt>alert(1)</scr\u0000ipt>'],
  ['link title handler', '[x](https://ok.example "onmouseover=alert(1)")'],
  ['alt text handler', '![a" onerror="alert(1)](x.png)'],
  ['quote in destination', '[x](x"onerror="alert(1))'],
  ['fence info injection', '```"><img src=x onerror=alert(1)>\ncode\n```'],
  ['fence info handler', '```js onerror=alert(1)\ncode\n```'],
  ['mark around markup', '==<img src=x onerror=alert(1)>=='],
  ['mark around escaped script', '==&lt;script&gt;alert(1)&lt;/script&gt;=='],
  ['footnote label markup', 'a[^"><img src=x onerror=alert(1)>]\n\n[^"><img src=x onerror=alert(1)>]: x'],
  ['heading markup', '# <img src=x onerror=alert(1)>'],
  ['table cell markup', '| <img src=x onerror=alert(1)> |\n|---|\n| x |'],
  ['task item script', '- [ ] <script>alert(1)</script>'],
  ['front matter script', '---\ntitle: <script>alert(1)</script>\n---\nbody'],
  ['mermaid block escaping', '```mermaid\n</code></pre><script>alert(1)</script>\n```'],
  ['mermaid block with handler', '```mermaid\ngraph TD\nA["<img src=x onerror=alert(1)>"]\n```'],
  ['html block with blank line', '<div>\n\n<img src=x onerror=alert(1)>\n\n</div>'],
  ['details with markdown', '<details><summary onclick=alert(1)>s</summary>\n\n[x](javascript:alert(1))\n\n</details>'],
];

/** The whole hostile corpus. */
export const HOSTILE_CORPUS: readonly HostileCase[] = [
  ...urlCases,
  ...elementCases,
  ...svgMathCases,
  ...styleCases,
  ...brokenMarkupCases,
];
