<?xml version="1.0" encoding="utf-8"?>
<!-- Turns a project's change log into one self-contained HTML page. To change the look, edit a copy in the same folder
     and name it in the user setting LoggingXslFile. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="utf-8" indent="no" doctype-system="about:legacy-compat"/>

  <xsl:template match="/QorvSvLog">
    <html lang="en">
      <head>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title>Survey change report</title>
        <style>
          :root { color-scheme: light dark; --ink: #1c2430; --faint: #667085; --rule: #e1e5ea; --paper: #fff;
                  --tint: #f1f4f8; --old: #a32a1f; --new: #14693a; }
          @media (prefers-color-scheme: dark) {
            :root { --ink: #e4e8ee; --faint: #98a2b3; --rule: #333b47; --paper: #171b21; --tint: #232a33;
                    --old: #f59b92; --new: #7fd6a2; }
          }
          body { max-width: 64rem; margin: 2.5rem auto; padding: 0 1.5rem; background: var(--paper); color: var(--ink);
                 font: 15px/1.5 system-ui, sans-serif; font-variant-numeric: tabular-nums; overflow-wrap: anywhere; }
          h1 { margin: 0 0 .25rem; font-size: 1.6rem; }
          header { margin-bottom: 1.75rem; }
          header p { margin: 0; }
          header p, time, summary, th, .user, .timing, .routine { color: var(--faint); }
          .event { display: grid; grid-template-columns: 10.5rem 6rem 6.5rem minmax(0, 1fr); gap: 0 .75rem;
                   align-items: baseline; padding: .6rem 0; border-top: 1px solid var(--rule); }
          .event.routine { padding: .25rem 0; font-size: .85rem; }
          .event .event { grid-template-columns: 6.5rem minmax(0, 1fr); }
          .source { justify-self: start; padding: 0 .5rem; border-radius: .25rem; background: var(--tint);
                    font-size: .8rem; }
          summary { cursor: pointer; font-size: .85rem; }
          table { width: 100%; margin: .4rem 0; border-collapse: collapse; table-layout: fixed; font-size: .9rem; }
          th, td { padding: .2rem .6rem; border-bottom: 1px solid var(--rule); text-align: left; vertical-align: top; }
          th { background: var(--tint); font-size: .8rem; font-weight: 600; }
          .old { color: var(--old); }
          .new { color: var(--new); font-weight: 600; }
          .timing { font-size: .8rem; }
        </style>
      </head>
      <body>
        <header>
          <h1>Survey change report</h1>
          <p><xsl:value-of select="@logfile"/></p>
          <p>Made <xsl:value-of select="@datetime"/> by <xsl:value-of select="@user"/></p>
        </header>
        <main>
          <xsl:apply-templates select="QorvSvLogEvent"/>
          <xsl:if test="not(QorvSvLogEvent)">
            <p>Nothing has been logged. Changes are recorded while the project setting LoggingEnabled is on.</p>
          </xsl:if>
        </main>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="QorvSvLogEvent">
    <!-- Opening and closing the project, and the list of settings that comes with it, change nothing. -->
    <xsl:variable name="routine" select="@source = 'sdb' or (@source = 'prj' and QorvSvFieldReport)"/>
    <section class="event">
      <xsl:if test="$routine"><xsl:attribute name="class">event routine</xsl:attribute></xsl:if>
      <xsl:if test="parent::QorvSvLog">
        <time><xsl:value-of select="@datetime"/></time>
        <span class="user"><xsl:value-of select="@user"/></span>
      </xsl:if>
      <span class="source"><xsl:apply-templates select="@source"/></span>
      <div>
        <div><xsl:value-of select="normalize-space(text()[1])"/></div>
        <xsl:apply-templates select="*"/>
      </div>
    </section>
  </xsl:template>

  <xsl:template match="@source">
    <xsl:choose>
      <xsl:when test=". = 'sdb'">Database</xsl:when>
      <xsl:when test=". = 'prj'">Project</xsl:when>
      <xsl:when test=". = 'net'">Network</xsl:when>
      <xsl:when test=". = 'imp'">Import</xsl:when>
      <xsl:when test=". = 'pnt'">Point</xsl:when>
      <xsl:when test=". = 'fig'">Figure</xsl:when>
      <xsl:when test=". = 'nod'">Figure node</xsl:when>
      <xsl:when test=". = 'stp'">Setup</xsl:when>
      <xsl:when test=". = 'obs'">Observation</xsl:when>
      <xsl:when test=". = 'trv'">Traverse</xsl:when>
      <xsl:when test=". = 'grp'">Group</xsl:when>
      <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="QorvSvLogNesting">
    <details open="open">
      <summary>Steps: <xsl:value-of select="count(QorvSvLogEvent)"/></summary>
      <xsl:apply-templates select="*"/>
    </details>
  </xsl:template>

  <xsl:template match="QorvSvLogTiming">
    <div class="timing">Took <xsl:value-of select="@ticks"/> ms</div>
  </xsl:template>

  <xsl:template match="QorvSvFieldReport">
    <details>
      <xsl:if test="../@source != 'prj'"><xsl:attribute name="open">open</xsl:attribute></xsl:if>
      <summary>Values: <xsl:value-of select="count(QorvSvField)"/></summary>
      <table>
        <tr><th>Field</th><th>Value</th></tr>
        <xsl:for-each select="QorvSvField">
          <tr><td><xsl:value-of select="@field"/></td><td><xsl:value-of select="@value"/></td></tr>
        </xsl:for-each>
      </table>
    </details>
  </xsl:template>

  <xsl:template match="QorvSvFieldChangeReport">
    <table>
      <tr><th>Field</th><th>Old value</th><th>New value</th></tr>
      <xsl:for-each select="QorvSvFieldChange">
        <tr>
          <td><xsl:value-of select="@field"/></td>
          <td class="old"><xsl:value-of select="@oldvalue"/></td>
          <td class="new"><xsl:value-of select="@newvalue"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>
</xsl:stylesheet>
